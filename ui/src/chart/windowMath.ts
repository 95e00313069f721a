// Which samples the chart shows: bounds of the data, the clamped window, the vertical range.

import type { WaveChannelRecord, WaveView } from "../core/contract";
import { lowerBound } from "./geometry";

export const DEFAULT_SPAN = 500;
export const MIN_SPAN = 20;
const MIN_MAX_SPAN = 20_000;
export const MAX_VIEW_WIDTH = 32_768;

export interface SampleWindow {
  start: number;
  span: number;
}

export interface Bounds {
  min: number;
  max: number;
}

type Extent = Pick<WaveChannelRecord, "base" | "end">;

export function sampleBounds(channels: readonly Extent[]): Bounds {
  if (channels.length === 0) return { min: 0, max: 9 };
  let min = Infinity;
  let last = -Infinity;
  for (const c of channels) {
    min = Math.min(min, c.base);
    last = Math.max(last, c.end - 1);
  }
  return { min, max: Math.max(min + 9, last) };
}

export function maxSpan(bounds: Bounds): number {
  return Math.max(MIN_MAX_SPAN, bounds.max - bounds.min + 1);
}

const clamp = (v: number, lo: number, hi: number) =>
  Math.min(hi, Math.max(lo, v));

export function constrain(
  bounds: Bounds,
  start: number,
  span: number,
): SampleWindow {
  const s = clamp(
    Number.isFinite(span) ? span : DEFAULT_SPAN,
    MIN_SPAN,
    maxSpan(bounds),
  );
  const latest = Math.max(bounds.min, bounds.max - s + 1);
  return {
    start: clamp(
      Number.isFinite(start) ? start : bounds.min,
      bounds.min,
      latest,
    ),
    span: s,
  };
}

export interface WindowMode {
  following: boolean;
  fitting: boolean;
}

export function targetWindow(
  bounds: Bounds,
  current: SampleWindow,
  mode: WindowMode,
): SampleWindow {
  if (mode.fitting)
    return {
      start: bounds.min,
      span: Math.max(MIN_SPAN, bounds.max - bounds.min + 1),
    };
  if (mode.following)
    return constrain(bounds, bounds.max - current.span + 1, current.span);
  return constrain(bounds, current.start, current.span);
}

/** Whether the window's last sample reaches the newest one. */
export function reachesEnd(bounds: Bounds, w: SampleWindow): boolean {
  return w.start + w.span - 1 >= bounds.max - 0.5;
}

export interface ViewRequest {
  start: number;
  end: number;
  width: number;
}

/**
 * The target window widened by one span each side (not when fitting), so small pans and zooms
 * draw from data at hand. The widening stops at the retained samples, and the width follows
 * the range asked for: about as many buckets per plot pixel as in the window itself.
 */
export function viewRequest(
  target: SampleWindow,
  bounds: Bounds,
  plotWidth: number,
  fitting: boolean,
): ViewRequest {
  const margin = fitting ? 0 : target.span;
  const last = target.start + target.span - 1;
  const start = Math.min(
    target.start,
    Math.max(bounds.min, target.start - margin),
  );
  const end = Math.max(last, Math.min(bounds.max, last + margin));
  return {
    start,
    end,
    width: clamp(
      Math.round((plotWidth * (end - start + 1)) / target.span),
      1,
      MAX_VIEW_WIDTH,
    ),
  };
}

export interface ManualY {
  center: number;
  half: number;
}

export interface ValueRange {
  min: number;
  max: number;
}

/** The data's extent inside the window (view min/max when none), padded by 8 %. */
export function yBounds(
  view: WaveView | null,
  window: SampleWindow,
  scaleY: number,
  manualY: ManualY | null,
): ValueRange {
  if (manualY)
    return {
      min: manualY.center - manualY.half / scaleY,
      max: manualY.center + manualY.half / scaleY,
    };
  let lo = Infinity;
  let hi = -Infinity;
  const last = window.start + window.span - 1;
  for (const trace of view?.traces ?? []) {
    const pts = trace.points;
    for (let i = lowerBound(pts, window.start); i < pts.length; i++) {
      const [x, y] = pts[i];
      if (x > last) break;
      if (y === null) continue;
      if (y < lo) lo = y;
      if (y > hi) hi = y;
    }
  }
  if (lo > hi) {
    lo = view?.min ?? NaN;
    hi = view?.max ?? NaN;
  }
  if (!Number.isFinite(lo) || !Number.isFinite(hi)) return { min: -1, max: 1 };
  const middle = (lo + hi) / 2;
  const half = (((hi - lo) / 2 || 1) * 1.08) / scaleY;
  return { min: middle - half, max: middle + half };
}
