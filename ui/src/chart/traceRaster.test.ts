import { describe, expect, it } from "vitest";
import { splitTrace } from "./traceRaster";

// The straightforward version the drawer used before it kept its columns in typed scratch
// arrays; both must cut every trace the same way.
const HALF = 0.75;
const STEEP = 2;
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

function simpleSplit(
  seg: readonly number[],
  dpr: number,
): { lines: number[][]; bars: number[] } {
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

function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

/** Vertical extent covered by the bars, [top, bottom]. */
const extent = (bars: number[]) => {
  let top = Infinity;
  let bottom = -Infinity;
  for (let i = 0; i < bars.length; i += 4) {
    top = Math.min(top, bars[i + 1]);
    bottom = Math.max(bottom, bars[i + 1] + bars[i + 3]);
  }
  return [top, bottom];
};

describe("splitting a trace into strokes and bars", () => {
  it("strokes a shallow line as it is", () => {
    const seg = [0, 10, 10, 12, 20, 9, 30, 25];
    expect(splitTrace(seg, 1)).toEqual({ lines: [seg], bars: [] });
  });

  it("fills a steep step with one bar per pixel column, covering it end to end", () => {
    const { lines, bars } = splitTrace([10, 0, 13, 300], 1);
    expect(lines).toEqual([]);
    expect(bars).toHaveLength(3 * 4);
    expect(extent(bars)).toEqual([-0.75, 300.75]);
    for (let i = 0; i < bars.length; i += 4) expect(bars[i + 2]).toBe(1.5);
  });

  it("merges the points of one device column into a single bar from min to max", () => {
    const { lines, bars } = splitTrace([5.1, 40, 5.3, 10, 5.6, 90, 5.9, 50], 1);
    expect(lines).toEqual([]);
    expect(bars).toEqual([5.5 - 0.75, 10 - 0.75, 1.5, 80 + 1.5]);
  });

  it("splits columns by device pixels, so a ratio of 2 keeps twice as many", () => {
    const seg = [5.1, 40, 5.3, 10, 5.6, 90, 5.9, 50];
    expect(splitTrace(seg, 2).bars.length / 4).toBeGreaterThan(1);
  });

  it("resumes the stroke after a steep piece", () => {
    const { lines } = splitTrace([0, 0, 10, 2, 11, 200, 21, 201], 1);
    expect(lines).toEqual([
      [0, 0, 10, 2],
      [11, 200, 21, 201],
    ]);
  });

  it("cuts every trace like the straightforward version", () => {
    const next = random(7);
    const shapes: Array<(i: number, n: number) => number> = [
      () => next() * 300, // noise
      (i, n) => 150 + 140 * Math.sin((i / n) * 40), // fast sine
      (i) => (Math.floor(i / 37) % 2 ? 20 : 280), // square steps
      (i, n) => ((i * 7) % n) / 3, // saw
    ];
    for (const dpr of [1, 1.25, 2, 3])
      for (const n of [2, 60, 500, 5000])
        for (const shape of shapes) {
          const seg: number[] = [];
          for (let i = 0; i < n; i++)
            seg.push(
              (i / n) * 800 + (next() < 0.1 ? 0 : next() * 0.01),
              shape(i, n),
            );
          expect(splitTrace(seg, dpr)).toEqual(simpleSplit(seg, dpr));
        }
  });
});
