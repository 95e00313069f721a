// The overview strip's figures: extent of the retained samples, the window box, key targets.

import type { WaveChannelRecord } from "../core/contract";
import { MIN_SPAN, type SampleWindow } from "./windowMath";

export interface Extent {
  min: number;
  end: number;
  count: number;
}

type ChannelExtent = Pick<WaveChannelRecord, "base" | "end">;

/** Over the channels that hold samples; all zero when none does. */
export function retainedExtent(channels: readonly ChannelExtent[]): Extent {
  let min = Infinity;
  let end = -Infinity;
  for (const c of channels) {
    if (c.end <= c.base) continue;
    min = Math.min(min, c.base);
    end = Math.max(end, c.end);
  }
  if (min > end) return { min: 0, end: 0, count: 0 };
  return { min, end, count: end - min };
}

const clamp = (v: number, lo: number, hi: number) =>
  Math.min(hi, Math.max(lo, v));

/** The visible window as fractions of the strip. */
export function windowBox(
  w: SampleWindow,
  extent: Extent,
): { left: number; width: number } {
  const n = Math.max(1, extent.count);
  const left = clamp((w.start - extent.min) / n, 0, 1);
  return { left, width: clamp(w.span / n, 0, 1 - left) };
}

/** The sample under strip offset `x` (pixels from the strip's left edge). */
export function stripPosition(
  x: number,
  stripWidth: number,
  extent: Extent,
): number {
  if (stripWidth <= 0) return extent.min;
  return extent.min + clamp(x / stripWidth, 0, 1) * extent.count;
}

/** Where "go to start s with span w" lands, or null while the strip is empty. */
export function stripTarget(
  start: number,
  span: number,
  extent: Extent,
  maxSpan: number,
): SampleWindow | null {
  if (extent.count <= 0) return null;
  const w = clamp(span, MIN_SPAN, maxSpan);
  const latest = Math.max(extent.min, extent.end - w);
  return { start: clamp(start, extent.min, latest), span: w };
}

/** The requested window for a navigation key, or null for keys the strip does not handle. */
export function keyWindow(
  key: string,
  w: SampleWindow,
  extent: Extent,
): SampleWindow | null {
  const step = Math.max(1, Math.round(w.span / 10));
  switch (key) {
    case "ArrowLeft":
      return { start: w.start - step, span: w.span };
    case "ArrowRight":
      return { start: w.start + step, span: w.span };
    case "Home":
      return { start: extent.min, span: w.span };
    case "End":
      return { start: extent.end - w.span, span: w.span };
    case "+":
    case "=":
      return { start: w.start + 0.1 * w.span, span: w.span * 0.8 };
    case "-":
      return { start: w.start - 0.125 * w.span, span: w.span * 1.25 };
    default:
      return null;
  }
}
