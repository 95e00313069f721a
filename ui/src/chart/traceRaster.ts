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

interface Column {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  lo: number;
  hi: number;
}

/** Points that fall into the same device-pixel column merge into one entry. */
function columns(seg: readonly number[], dpr: number): Column[] {
  const out: Column[] = [];
  let key = NaN;
  for (let i = 0; i < seg.length; i += 2) {
    const x = seg[i];
    const y = seg[i + 1];
    const k = Math.floor(x * dpr);
    const last = out[out.length - 1];
    if (k === key && last) {
      last.x1 = x;
      last.y1 = y;
      if (y < last.lo) last.lo = y;
      if (y > last.hi) last.hi = y;
    } else {
      out.push({ x0: x, y0: y, x1: x, y1: y, lo: y, hi: y });
      key = k;
    }
  }
  return out;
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
  const cols = columns(seg, dpr);
  const lines: number[][] = [];
  const bars: number[] = [];
  let line: number[] = [];
  const endLine = () => {
    if (line.length >= 4) lines.push(line);
    line = [];
  };
  const pixel = 1 / dpr;
  cols.forEach((c, i) => {
    if (c.hi > c.lo)
      bar(bars, (Math.floor(c.x0 * dpr) + 0.5) * pixel, c.lo, c.hi);
    if (i === 0) return;
    const p = cols[i - 1];
    const dx = c.x0 - p.x1;
    const dy = c.y0 - p.y1;
    if (Math.abs(dy) <= STEEP * Math.max(dx, pixel)) {
      if (line.length === 0) line.push(p.x1, p.y1);
      else if (
        line[line.length - 2] !== p.x1 ||
        line[line.length - 1] !== p.y1
      ) {
        endLine();
        line.push(p.x1, p.y1);
      }
      line.push(c.x0, c.y0);
    } else {
      endLine();
      steepBars(bars, p.x1, p.y1, c.x0, c.y0, dpr);
    }
  });
  endLine();
  return { lines, bars };
}
