// The "waveform" store: which window of samples the chart shows, kept in step with the core.
// Sample data (the view) stays out of deep reactivity; everything else is plain UI state.

import { defineStore } from "pinia";
import { computed, markRaw, ref, shallowRef, watch } from "vue";
import { api } from "../core/api";
import type {
  WaveChannelEdit,
  WaveProtocol,
  WaveSummary,
  WaveView,
} from "../core/contract";
import { messageOf } from "../core/errors";
import { translate } from "../i18n/language";
import { usePreferencesStore } from "../settings/preferences";
import type { ChartCursor } from "./drawRecord";
import type { Readout } from "./readout";
import { emptySummary, readoutsOf, summaryOf, viewOf } from "./waveRecords";
import { coalesced } from "./coalesce";
import { createSerialQueue } from "./serialQueue";
import { markTiming, VIEW_MARK } from "./timing";
import {
  constrain as constrainWindow,
  DEFAULT_SPAN,
  maxSpan as maxSpanOf,
  reachesEnd,
  sampleBounds,
  targetWindow,
  viewRequest,
  yBounds,
  type ManualY,
  type SampleWindow,
} from "./windowMath";

const documentHidden = () =>
  typeof document !== "undefined" && document.visibilityState === "hidden";

export const useWaveformStore = defineStore("waveform", () => {
  const preferences = usePreferencesStore();
  const summary = shallowRef<WaveSummary>(emptySummary());
  const view = shallowRef<WaveView | null>(null);
  const start = ref(0);
  const span = ref(DEFAULT_SPAN);
  const following = ref(true);
  const fitting = ref(false);
  const scaleY = ref(1);
  const manualY = ref<ManualY | null>(null);
  const navigationEpoch = ref(0);
  const visible = ref(false);
  const selected = ref(-1);
  const width = ref(800);
  const error = ref("");
  const cursor = shallowRef<ChartCursor | null>(null);

  const bounds = computed(() => sampleBounds(summary.value.channels));
  const maxSpan = computed(() => maxSpanOf(bounds.value));
  const hasSamples = computed(() =>
    summary.value.channels.some((c) => c.end > c.base),
  );
  const valueRange = computed(() =>
    yBounds(
      view.value,
      { start: start.value, span: span.value },
      scaleY.value,
      manualY.value,
    ),
  );
  const readouts = computed<Readout[]>(() =>
    readoutsOf(summary.value, cursor.value),
  );

  // Plain counters: they only decide which answers are still wanted.
  let mutations = 0;
  let request = 0;
  let userMoves = 0;
  let hoverToken = 0;

  function constrain(s: number, w: number): SampleWindow {
    return constrainWindow(bounds.value, s, w);
  }

  function setWindow(w: SampleWindow): void {
    start.value = w.start;
    span.value = w.span;
  }

  function target(): SampleWindow {
    return targetWindow(
      bounds.value,
      { start: start.value, span: span.value },
      { following: following.value, fitting: fitting.value },
    );
  }

  async function round(): Promise<void> {
    const mark = mutations;
    const epoch = navigationEpoch.value;
    try {
      const s = summaryOf(await api.wave.summary());
      if (mark !== mutations) return loop.again();
      summary.value = s;
      const t = target();
      const shown = visible.value && !documentHidden();
      if ((!following.value && !fitting.value) || !shown) setWindow(t);
      if (!shown) return;
      request = (request + 1) >>> 0;
      const asked = request;
      const moves = userMoves;
      const q = viewRequest(t, bounds.value, width.value, fitting.value);
      const v = viewOf(await api.wave.view(q.start, q.end, q.width, asked));
      if (mark !== mutations || v.generation !== s.generation)
        return loop.again();
      if (v.request !== request) return;
      view.value = markRaw(v);
      markTiming(VIEW_MARK);
      // A navigation command while the view loaded set another target; the next round has it.
      if (epoch !== navigationEpoch.value) loop.again();
      else if ((following.value || fitting.value) && moves === userMoves)
        setWindow(t);
    } catch (e) {
      error.value = messageOf(e);
    }
  }

  const loop = coalesced(round);
  /** Bursts collapse: a call while a round runs only asks for one more round. */
  const refresh = (): Promise<void> => loop.run();

  /** Answers already on their way are for a stale layout: drop them and fetch again. */
  function invalidate(): Promise<void> {
    request = (request + 1) >>> 0;
    return refresh();
  }

  let initialised = false;
  function init(): void {
    if (initialised) return;
    initialised = true;
    following.value = preferences.values.followLatest;
    document.addEventListener("visibilitychange", () => {
      if (!documentHidden() && visible.value) void refresh();
    });
    api.wave.changed(() => void refresh());
    watch(
      () => preferences.values.followLatest,
      (follow) => {
        fitting.value = false;
        following.value = follow;
        void refresh();
      },
    );
    void refresh();
  }

  function range(s: number, w: number = span.value): void {
    if (!Number.isFinite(s) || !Number.isFinite(w)) return;
    fitting.value = false;
    const next = constrain(s, w);
    setWindow(next);
    following.value = reachesEnd(bounds.value, next);
    userMoves++;
    void refresh();
  }

  function follow(): void {
    navigationEpoch.value++;
    fitting.value = false;
    following.value = true;
    void refresh();
  }

  function auto(): void {
    navigationEpoch.value++;
    fitting.value = false;
    span.value = DEFAULT_SPAN;
    following.value = true;
    fitY();
    void refresh();
  }

  function fitY(): void {
    scaleY.value = 1;
    manualY.value = null;
  }

  function fitAll(): void {
    if (!hasSamples.value) return;
    navigationEpoch.value++;
    fitting.value = true;
    following.value = false;
    fitY();
    setWindow(target());
    void refresh();
  }

  async function hover(x: number | null): Promise<void> {
    const token = ++hoverToken;
    if (x === null || !Number.isFinite(x)) {
      cursor.value = null;
      return;
    }
    const sample = Math.max(0, Math.round(x));
    try {
      const values = await api.wave.cursor(sample);
      if (token !== hoverToken) return;
      cursor.value = Array.isArray(values) ? { sample, values } : null;
    } catch {
      if (token === hoverToken) cursor.value = null;
    }
  }

  const enqueue = createSerialQueue();
  function mutate(command: () => Promise<void>): Promise<void> {
    return enqueue(async () => {
      hoverToken++;
      cursor.value = null;
      mutations++;
      try {
        await command();
        error.value = "";
      } catch (e) {
        error.value = messageOf(e);
      }
      void refresh();
    });
  }

  // The chart's and the receive panel's selects share this one choice: both show it at once
  // and the receive framing hears of it before any more data can arrive.
  const protocolListeners = new Set<(mode: WaveProtocol) => void>();
  function onProtocolChosen(fn: (mode: WaveProtocol) => void): () => void {
    protocolListeners.add(fn);
    return () => protocolListeners.delete(fn);
  }

  function protocol(mode: WaveProtocol): Promise<void> {
    summary.value = { ...summary.value, protocol: mode };
    for (const fn of protocolListeners) fn(mode);
    return mutate(async () => {
      navigationEpoch.value++;
      await api.wave.protocol(mode);
    });
  }

  const pause = () =>
    mutate(async () => {
      navigationEpoch.value++;
      const fresh = summaryOf(await api.wave.summary());
      await api.wave.pause(!fresh.paused);
    });

  const clear = () =>
    mutate(async () => {
      navigationEpoch.value++;
      fitting.value = false;
      view.value = null;
      cursor.value = null;
      manualY.value = null;
      selected.value = -1;
      following.value = true;
      await api.wave.clear();
    });

  const channel = (index: number, patch: WaveChannelEdit) =>
    mutate(async () => {
      const fresh = summaryOf(await api.wave.summary());
      const record = fresh.channels[index];
      if (record) await api.wave.channel(index, { ...record, ...patch });
    });

  /** True when saved, false when cancelled or refused; failures land in `error`. */
  async function exportCsv(): Promise<boolean> {
    if (summary.value.channels.length === 0) {
      error.value = translate("chart.export.empty");
      return false;
    }
    try {
      return await api.wave.csv(`wave_${Date.now()}.csv`);
    } catch (e) {
      error.value = messageOf(e);
      return false;
    }
  }

  return {
    summary,
    view,
    start,
    span,
    following,
    fitting,
    scaleY,
    manualY,
    navigationEpoch,
    visible,
    selected,
    width,
    error,
    cursor,
    readouts,
    bounds,
    maxSpan,
    hasSamples,
    valueRange,
    constrain,
    init,
    refresh,
    invalidate,
    range,
    follow,
    auto,
    fitAll,
    fitY,
    hover,
    protocol,
    onProtocolChosen,
    pause,
    clear,
    channel,
    exportCsv,
  };
});

export type WaveformStore = ReturnType<typeof useWaveformStore>;
