// Keeps the plot drawn: measures the panel, coalesces redraws to one per animation frame, and
// runs the GPU trace drawer when the preference allows and the platform offers it.

import {
  onBeforeUnmount,
  onMounted,
  ref,
  shallowRef,
  watch,
  type Ref,
} from "vue";
import { useTranslate } from "../i18n/useTranslate";
import { usePreferencesStore } from "../settings/preferences";
import { chartRecord, type PanelSize, type PointerSpot } from "./chartRecord";
import { setExportSource } from "./chartActions";
import { installChartProbe } from "./chartProbe";
import { styleColors } from "./colors";
import { draw2d } from "./draw2d";
import type { DrawRecord, YReadout } from "./drawRecord";
import { drawingRatio, plotRect } from "./geometry";
import { createGpuDrawer, type GpuDrawer } from "./gpu/gpuDrawer";
import { DRAW_MEASURE, measureSince } from "./timing";
import type { WaveformStore } from "./waveformStore";

export interface RendererParts {
  root: Ref<HTMLElement | null>;
  base: Ref<HTMLCanvasElement | null>;
  gpu: Ref<HTMLCanvasElement | null>;
  store: WaveformStore;
  /** Written here on every measurement; the gestures read it. */
  size: Ref<PanelSize>;
  pointer: Ref<PointerSpot | null>;
  status: Ref<string>;
}

export function useChartRenderer(parts: RendererParts) {
  const { root, base, gpu, store, size, pointer, status } = parts;
  const preferences = usePreferencesStore();
  const { language } = useTranslate();
  const yReadout = shallowRef<YReadout | null>(null);
  const gpuActive = ref(false);
  let drawer: GpuDrawer | null = null;
  let frame = 0;
  let disposed = false;

  function record(exportMode: boolean): DrawRecord {
    const colors = styleColors(root.value ?? document.body);
    const spot = exportMode ? null : pointer.value;
    return chartRecord(
      store,
      preferences.values,
      size.value,
      colors,
      spot,
      status.value,
    );
  }

  function dropGpu(): void {
    drawer?.dispose();
    drawer = null;
    gpuActive.value = false;
    preferences.renderer = "Canvas2D";
  }

  function draw(): void {
    frame = 0;
    const canvas = base.value;
    if (!canvas || size.value.width <= 0 || size.value.height <= 0) return;
    const started = performance.now();
    const r = record(false);
    try {
      yReadout.value = draw2d(canvas, r, !drawer);
    } catch (e) {
      console.error("[chart] drawing failed:", e);
      return;
    }
    if (drawer) {
      try {
        drawer.draw(r);
      } catch (e) {
        console.warn("[chart] GPU drawing failed, using Canvas2D:", e);
        dropGpu();
        yReadout.value = draw2d(canvas, r, true);
      }
    }
    measureSince(DRAW_MEASURE, started);
  }

  function schedule(): void {
    if (!frame && !disposed) frame = requestAnimationFrame(draw);
  }

  function measure(): void {
    const el = root.value;
    if (!el) return;
    const next = {
      width: el.clientWidth,
      height: el.clientHeight,
      dpr: drawingRatio(window.devicePixelRatio),
    };
    const old = size.value;
    if (
      next.width === old.width &&
      next.height === old.height &&
      next.dpr === old.dpr
    )
      return;
    size.value = next;
    // A hidden tab measures 0; keep the last real width for the next refresh.
    if (next.width === 0 || next.height === 0) return;
    store.width = plotRect(next.width, next.height).width;
    void store.invalidate();
    schedule();
  }

  async function startGpu(): Promise<void> {
    dropGpu();
    if (preferences.values.graphics !== "auto" || !gpu.value) return schedule();
    const created = await createGpuDrawer(gpu.value, () => {
      dropGpu();
      schedule();
    });
    if (disposed || preferences.values.graphics !== "auto") {
      created?.dispose();
      return;
    }
    if (created) {
      drawer = created;
      gpuActive.value = true;
      preferences.renderer = "WebGPU";
    }
    schedule();
  }

  watch(
    () => [
      store.view,
      store.start,
      store.span,
      store.valueRange,
      store.cursor,
      store.summary,
      pointer.value,
      status.value,
      language.value,
      preferences.values.readoutDecimals,
      preferences.values.majorGridOpacity,
      preferences.values.minorGridOpacity,
    ],
    schedule,
  );
  watch(
    () => preferences.values.graphics,
    () => void startGpu(),
  );

  let resizeObserver: ResizeObserver | null = null;
  let removeProbe: (() => void) | null = null;
  let themeObserver: MutationObserver | null = null;
  onMounted(() => {
    resizeObserver = new ResizeObserver(measure);
    if (root.value) resizeObserver.observe(root.value);
    // Theme switches change style variables on the root or the body.
    themeObserver = new MutationObserver(schedule);
    for (const el of [document.documentElement, document.body])
      themeObserver.observe(el, {
        attributes: true,
        attributeFilter: ["style", "class", "data-theme"],
      });
    setExportSource(() => record(true));
    removeProbe = installChartProbe(() => record(false));
    measure();
    void startGpu();
  });
  onBeforeUnmount(() => {
    disposed = true;
    if (frame) cancelAnimationFrame(frame);
    resizeObserver?.disconnect();
    themeObserver?.disconnect();
    setExportSource(null);
    removeProbe?.();
    drawer?.dispose();
    drawer = null;
  });

  return { yReadout, gpuActive, measure, schedule };
}
