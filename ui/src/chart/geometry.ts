// The plot rectangle inside the panel and the mapping of (sample, value) to CSS pixels.

export const PLOT_MARGIN = { left: 48, top: 4, right: 6, bottom: 56 } as const;

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function plotRect(width: number, height: number): Rect {
  return {
    left: PLOT_MARGIN.left,
    top: PLOT_MARGIN.top,
    width: Math.max(1, width - PLOT_MARGIN.left - PLOT_MARGIN.right),
    height: Math.max(1, height - PLOT_MARGIN.top - PLOT_MARGIN.bottom),
  };
}

export interface Mapping {
  x(sample: number): number;
  y(value: number): number;
}

export function plotMapping(
  plot: Rect,
  start: number,
  end: number,
  min: number,
  max: number,
): Mapping {
  const sx = plot.width / Math.max(1, end - start);
  const sy = plot.height / Math.max(1e-20, max - min);
  return {
    x: (s) => plot.left + (s - start) * sx,
    y: (v) => plot.top + (max - v) * sy,
  };
}

/** The device pixel ratio used for drawing: at most 3. */
export function drawingRatio(raw: number | undefined): number {
  return Math.min(3, raw && Number.isFinite(raw) && raw > 0 ? raw : 1);
}

/**
 * Centre of a crisp 1 px line near `v`: a line `round(dpr)` device pixels wide sits on the
 * half-pixel lattice (odd widths on half pixels, even widths on whole ones).
 */
export function crisp(v: number, dpr: number): number {
  const width = Math.max(1, Math.round(dpr));
  const half = width / 2;
  return (Math.round(v * dpr - half) + half) / dpr;
}

export function lineWidthFor(dpr: number): number {
  return Math.max(1, Math.round(dpr)) / dpr;
}

export interface Segment {
  /** Flat x, y pairs in CSS pixels; at least two points. */
  points: number[];
}

/**
 * The polylines of one trace: broken at every null, dropping pieces with a single point, and
 * limited to the points from the last one left of `fromX` to the first one right of `toX`.
 */
export function traceSegments(
  points: ReadonlyArray<readonly [number, number | null]>,
  map: Mapping,
  fromSample = -Infinity,
  toSample = Infinity,
): number[][] {
  let first = lowerBound(points, fromSample) - 1;
  if (first < 0) first = 0;
  let last = lowerBound(points, toSample);
  if (last >= points.length) last = points.length - 1;
  const out: number[][] = [];
  let current: number[] = [];
  for (let i = first; i <= last; i++) {
    const [s, v] = points[i];
    if (v === null || !Number.isFinite(v)) {
      if (current.length >= 4) out.push(current);
      current = [];
      continue;
    }
    current.push(map.x(s), map.y(v));
  }
  if (current.length >= 4) out.push(current);
  return out;
}

/** First index whose sample is >= `sample` (points ascend by sample). */
export function lowerBound(
  points: ReadonlyArray<readonly [number, number | null]>,
  sample: number,
): number {
  let lo = 0;
  let hi = points.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (points[mid][0] < sample) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
