// Splits a trace for the two-dimensional canvas: shallow parts are stroked as polylines, steep
// and crowded parts become column bars. Canvas strokes of steep zigzags (noise, or decimated
// data with several points per pixel column) cost far more than filling the same pixels as
// rectangles, while the look of a 1.5 px line is kept.

const HALF = 0.75; // half the trace width, in CSS pixels
const STEEP = 2; // |dy| / dx above which a piece is drawn as bars

export interface TracePieces {
  /** Polylines as flat x, y lists, each with at least two points. */
  lines: number[][];
  /** Rectangles as flat x, y, width, height quadruples. */
  bars: number[];
}

// Per device column of the segment being split: first and last point, lowest and highest y.
// Reused between calls; the page draws on one thread.
let colX0 = new Float64Array(1024);
let colY0 = new Float64Array(1024);
let colX1 = new Float64Array(1024);
let colY1 = new Float64Array(1024);
let colLo = new Float64Array(1024);
let colHi = new Float64Array(1024);

function reserve(n: number): void {
  if (n <= colX0.length) return;
  const size = Math.max(n, 2 * colX0.length);
  colX0 = new Float64Array(size);
  colY0 = new Float64Array(size);
  colX1 = new Float64Array(size);
  colY1 = new Float64Array(size);
  colLo = new Float64Array(size);
  colHi = new Float64Array(size);
}

/** Points that fall into the same device-pixel column merge into one entry; returns the count. */
function columns(seg: readonly number[], dpr: number): number {
  reserve(seg.length >> 1);
  let n = 0;
  let key = NaN;
  for (let i = 0; i < seg.length; i += 2) {
    const x = seg[i];
    const y = seg[i + 1];
    const k = Math.floor(x * dpr);
    if (k === key && n > 0) {
      const last = n - 1;
      colX1[last] = x;
      colY1[last] = y;
      if (y < colLo[last]) colLo[last] = y;
      if (y > colHi[last]) colHi[last] = y;
    } else {
      colX0[n] = x;
      colY0[n] = y;
      colX1[n] = x;
      colY1[n] = y;
      colLo[n] = y;
      colHi[n] = y;
      n++;
      key = k;
    }
  }
  return n;
}

function bar(bars: number[], cx: number, ya: number, yb: number): void {
  const top = Math.min(ya, yb) - HALF;
  bars.push(cx - HALF, top, 2 * HALF, Math.abs(yb - ya) + 2 * HALF);
}

/** Bars along a steep line from (xa, ya) to (xb, yb), one per device-pixel slice. */
function steepBars(
  bars: number[],
  xa: number,
  ya: number,
  xb: number,
  yb: number,
  dpr: number,
): void {
  const dx = xb - xa;
  const n = Math.max(1, Math.ceil(dx * dpr));
  for (let i = 0; i < n; i++) {
    const ta = i / n;
    const tb = (i + 1) / n;
    bar(
      bars,
      xa + dx * (ta + tb) * 0.5,
      ya + (yb - ya) * ta,
      ya + (yb - ya) * tb,
    );
  }
}

export function splitTrace(seg: readonly number[], dpr: number): TracePieces {
  const n = columns(seg, dpr);
  const lines: number[][] = [];
  const bars: number[] = [];
  let line: number[] = [];
  const pixel = 1 / dpr;
  for (let i = 0; i < n; i++) {
    if (colHi[i] > colLo[i])
      bar(bars, (Math.floor(colX0[i] * dpr) + 0.5) * pixel, colLo[i], colHi[i]);
    if (i === 0) continue;
    const px = colX1[i - 1];
    const py = colY1[i - 1];
    const dx = colX0[i] - px;
    const dy = colY0[i] - py;
    if (Math.abs(dy) <= STEEP * Math.max(dx, pixel)) {
      if (line.length === 0) line.push(px, py);
      else if (line[line.length - 2] !== px || line[line.length - 1] !== py) {
        if (line.length >= 4) lines.push(line);
        line = [px, py];
      }
      line.push(colX0[i], colY0[i]);
    } else {
      if (line.length >= 4) lines.push(line);
      line = [];
      steepBars(bars, px, py, colX0[i], colY0[i], dpr);
    }
  }
  if (line.length >= 4) lines.push(line);
  return { lines, bars };
}
