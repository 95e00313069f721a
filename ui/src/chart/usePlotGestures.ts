// Pointer, wheel and pinch on the plot: drag to pan (and, past 4 px vertically, to move the value
// range), inertial glide, wheel zoom and pan, and the hover read-out under a resting pointer.

import { onBeforeUnmount, onMounted, shallowRef, watch, type Ref } from "vue";
import { usePreferencesStore } from "../settings/preferences";
import type { WindowAnimator } from "./animator";
import type { PointerSpot, PanelSize } from "./chartRecord";
import { browserFrames } from "./frameEnv";
import { plotRect, type Rect } from "./geometry";
import { ctrlHeld, forgetHeldKeys } from "./heldKeys";
import {
  GLIDE_MIN_START,
  GLIDE_STOP,
  glideStep,
  releaseVelocity,
  type TimedPosition,
} from "./motion";
import type { WaveformStore } from "./waveformStore";
import { plotWheelAction } from "./wheel";

const HOVER_DELAY_MS = 10;
const TRACK_LENGTH = 32;

interface Drag {
  pointerId: number;
  x: number;
  y: number;
  start: number;
  center: number;
  half: number;
  panX: boolean;
  panY: boolean;
  track: TimedPosition[];
}

export interface GestureParts {
  root: Ref<HTMLElement | null>;
  size: Ref<PanelSize>;
  store: WaveformStore;
  animator: WindowAnimator;
  /** Called when a press should close the context menu. */
  closeMenu: () => void;
}

/** Ignored targets: floating pieces over the plot that handle their own pointer. */
const OWN_POINTER = ".wave-tooltip, .wave-overview, .wave-menu";

export function usePlotGestures(parts: GestureParts) {
  const { root, size, store, animator, closeMenu } = parts;
  const preferences = usePreferencesStore();
  const pointer = shallowRef<PointerSpot | null>(null);
  let drag: Drag | null = null;
  let glideFrame = 0;
  let hoverTimer: ReturnType<typeof setTimeout> | undefined;
  let pinchScale = 1;

  const plot = (): Rect => plotRect(size.value.width, size.value.height);
  const local = (e: MouseEvent) => {
    const box = root.value?.getBoundingClientRect();
    return { x: e.clientX - (box?.left ?? 0), y: e.clientY - (box?.top ?? 0) };
  };
  const inside = (p: { x: number; y: number }, r: Rect) =>
    p.x >= r.left &&
    p.x <= r.left + r.width &&
    p.y >= r.top &&
    p.y <= r.top + r.height;
  const ownTarget = (e: Event) =>
    e.target instanceof Element && e.target.closest(OWN_POINTER) !== null;
  const sampleAt = (x: number) => {
    const r = plot();
    return store.start + ((x - r.left) / r.width) * (store.span - 1);
  };

  function stopGlide(): void {
    if (glideFrame) browserFrames.cancelFrame(glideFrame);
    glideFrame = 0;
  }

  function clearHover(): void {
    clearTimeout(hoverTimer);
    pointer.value = null;
    void store.hover(null);
  }

  function hoverAt(x: number, y: number): void {
    pointer.value = { x, y, sample: sampleAt(x) };
    clearTimeout(hoverTimer);
    hoverTimer = setTimeout(() => {
      if (pointer.value) void store.hover(pointer.value.sample);
    }, HOVER_DELAY_MS);
  }

  function endDrag(): void {
    if (drag && root.value?.hasPointerCapture?.(drag.pointerId))
      root.value.releasePointerCapture(drag.pointerId);
    drag = null;
  }

  /** Everything a gesture holds is let go. */
  function reset(): void {
    stopGlide();
    endDrag();
    animator.cancel();
    clearHover();
    forgetHeldKeys();
  }

  function glide(velocity: number): void {
    let v = velocity;
    let last = browserFrames.now();
    const step = (time: number) => {
      const dt = Math.max(0, time - last);
      last = time;
      if (browserFrames.hidden()) return void (glideFrame = 0);
      const g = glideStep(v, dt, store.span, plot().width);
      const before = store.start;
      store.range(store.start + g.shift);
      v = g.velocity;
      const stuck = g.shift !== 0 && store.start === before;
      glideFrame =
        Math.abs(v) < GLIDE_STOP || stuck ? 0 : browserFrames.frame(step);
    };
    glideFrame = browserFrames.frame(step);
  }

  function onPointerDown(e: PointerEvent): void {
    if (e.button !== 0 || ownTarget(e)) return;
    const p = local(e);
    if (!inside(p, plot())) return;
    stopGlide();
    animator.cancel();
    clearHover();
    closeMenu();
    root.value?.setPointerCapture?.(e.pointerId);
    const { min, max } = store.valueRange;
    drag = {
      pointerId: e.pointerId,
      x: p.x,
      y: p.y,
      start: store.start,
      center: (min + max) / 2,
      half: (max - min) / 2,
      panX: false,
      panY: false,
      track: [{ x: p.x, t: browserFrames.now() }],
    };
  }

  function onPointerMove(e: PointerEvent): void {
    const p = local(e);
    if (drag && e.pointerId === drag.pointerId) {
      const r = plot();
      const dx = p.x - drag.x;
      const dy = p.y - drag.y;
      drag.track.push({ x: p.x, t: browserFrames.now() });
      if (drag.track.length > TRACK_LENGTH) drag.track.shift();
      if (Math.abs(dx) >= 3) drag.panX = true;
      if (Math.abs(dy) >= 4) drag.panY = true;
      if (drag.panX)
        store.range(drag.start - (dx / r.width) * (store.span - 1));
      if (drag.panY)
        store.manualY = {
          center: drag.center + (dy / r.height) * 2 * drag.half,
          half: drag.half * store.scaleY,
        };
      return;
    }
    if (ownTarget(e)) return;
    if (e.buttons === 0 && inside(p, plot())) hoverAt(p.x, p.y);
    else if (pointer.value) clearHover();
  }

  function onPointerUp(e: PointerEvent, cancelled: boolean): void {
    if (!drag || e.pointerId !== drag.pointerId) return;
    const velocity = releaseVelocity(drag.track, browserFrames.now());
    endDrag();
    if (
      preferences.values.quickScroll &&
      !cancelled &&
      !browserFrames.reducedMotion() &&
      Math.abs(velocity) >= GLIDE_MIN_START
    )
      glide(velocity);
  }

  function onWheel(e: WheelEvent): void {
    if (ownTarget(e)) return;
    stopGlide();
    endDrag();
    const p = local(e);
    const r = plot();
    if (!inside(p, r)) return;
    e.preventDefault();
    const legacy = (e as WheelEvent & { wheelDeltaY?: number }).wheelDeltaY;
    const action = plotWheelAction(
      {
        deltaX: e.deltaX,
        deltaY: e.deltaY,
        deltaMode: e.deltaMode,
        ctrlKey: e.ctrlKey,
        metaKey: e.metaKey,
        shiftKey: e.shiftKey,
        wheelDeltaY: legacy,
      },
      ctrlHeld(),
      preferences.values.wheelZoom,
    );
    if (action.kind === "scaleY")
      store.scaleY = Math.min(50, Math.max(0.1, store.scaleY / action.factor));
    else if (action.kind === "zoom")
      animator.zoom(action.factor, (p.x - r.left) / r.width, action.notched);
    else if (action.kind === "pan")
      animator.pan((action.pixels * (store.span - 1)) / r.width);
  }

  type GestureLike = Event & { scale?: number; clientX?: number };
  function onGesture(e: GestureLike): void {
    e.preventDefault();
    const scale = e.scale ?? 1;
    if (e.type === "gesturestart") pinchScale = scale || 1;
    if (e.type !== "gesturechange" || !(scale > 0)) return;
    const factor = pinchScale / scale;
    pinchScale = scale;
    const r = plot();
    const x = pointer.value?.x ?? r.left + r.width / 2;
    animator.zoom(factor, (x - r.left) / r.width, false);
  }

  const onBlur = () => reset();
  const onVisibility = () => reset();
  // Sources as lists of getters: each is compared on its own, so a fresh summary of the same
  // generation does not count as a change.
  watch(
    [
      () => store.navigationEpoch,
      () => store.summary.generation,
      () => store.visible,
      () => preferences.values.followLatest,
    ],
    reset,
  );
  // A resting pointer reads the samples that slide under it.
  watch([() => store.start, () => store.span], () => {
    if (pointer.value && !drag) hoverAt(pointer.value.x, pointer.value.y);
  });

  onMounted(() => {
    const el = root.value;
    window.addEventListener("blur", onBlur);
    document.addEventListener("visibilitychange", onVisibility);
    el?.addEventListener("wheel", onWheel, { passive: false });
    for (const name of ["gesturestart", "gesturechange", "gestureend"])
      el?.addEventListener(name, onGesture as EventListener);
  });
  onBeforeUnmount(() => {
    reset();
    window.removeEventListener("blur", onBlur);
    document.removeEventListener("visibilitychange", onVisibility);
    root.value?.removeEventListener("wheel", onWheel);
  });

  return {
    pointer,
    reset,
    stopGlide,
    clearHover,
    onPointerDown,
    onPointerMove,
    onPointerUp: (e: PointerEvent) => onPointerUp(e, false),
    onPointerCancel: (e: PointerEvent) => onPointerUp(e, true),
    onPointerLeave: () => {
      if (!drag) clearHover();
    },
  };
}
