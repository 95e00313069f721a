import { describe, expect, it } from "vitest";
import { BarLayer, layerPays, pixelOf } from "./barRaster";
import { splitTrace } from "./traceRaster";

/** Small deterministic generator, so a failing case can be replayed. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * The plain way: every bar on its own, every pixel it touches blended with the area it covers,
 * in floating point and premultiplied (r, g, b, a per pixel, row-major).
 */
function reference(
  width: number,
  height: number,
  traces: Array<{ bars: number[]; color: string }>,
  scale: number,
  originX: number,
  originY: number,
): Float64Array {
  const out = new Float64Array(width * height * 4);
  for (const { bars, color } of traces) {
    const rgb = [1, 3, 5].map((i) => parseInt(color.slice(i, i + 2), 16));
    for (let i = 0; i < bars.length; i += 4) {
      const left = bars[i] * scale - originX;
      const right = (bars[i] + bars[i + 2]) * scale - originX;
      const top = bars[i + 1] * scale - originY;
      const bottom = (bars[i + 1] + bars[i + 3]) * scale - originY;
      for (
        let y = Math.max(0, Math.floor(top));
        y < Math.min(height, Math.ceil(bottom));
        y++
      )
        for (
          let x = Math.max(0, Math.floor(left));
          x < Math.min(width, Math.ceil(right));
          x++
        ) {
          const a =
            Math.max(0, Math.min(right, x + 1) - Math.max(left, x)) *
            Math.max(0, Math.min(bottom, y + 1) - Math.max(top, y));
          const p = (y * width + x) * 4;
          for (let k = 0; k < 3; k++)
            out[p + k] = rgb[k] * a + out[p + k] * (1 - a);
          out[p + 3] = 255 * a + out[p + 3] * (1 - a);
        }
    }
  }
  return out;
}

/** Largest difference of premultiplied channels between the layer and the reference. */
function worstDifference(
  width: number,
  height: number,
  pixels: Uint32Array,
  expected: Float64Array,
): number {
  let worst = 0;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const v = pixels[y * width + x];
      const a = v >>> 24;
      const got = [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff].map(
        (c) => (c * a) / 255,
      );
      got.push(a);
      const p = (y * width + x) * 4;
      for (let k = 0; k < 4; k++)
        worst = Math.max(worst, Math.abs(got[k] - expected[p + k]));
    }
  return worst;
}

function rendered(
  width: number,
  height: number,
  traces: Array<{ bars: number[]; color: string }>,
  scale: number,
  originX: number,
  originY: number,
): Uint32Array {
  const layer = new BarLayer(width, height);
  for (const t of traces)
    layer.addBars(t.bars, pixelOf(t.color)!, scale, originX, originY);
  const rows = new Uint32Array(width * height);
  for (let x = 0; x < width; x++)
    for (let y = 0; y < height; y++)
      rows[y * width + x] = layer.pixels[x * height + y];
  return rows;
}

/** A noisy trace of `n` points over `width` CSS pixels, split the way the canvas drawer does. */
function noisyBars(
  next: () => number,
  n: number,
  width: number,
  height: number,
  dpr: number,
): number[] {
  const seg: number[] = [];
  let y = height / 2;
  for (let i = 0; i < n; i++) {
    y = Math.min(height, Math.max(0, y + (next() - 0.5) * height * 0.4));
    seg.push(2 + (i / n) * width, y);
  }
  return splitTrace(seg, dpr).bars;
}

function looseRects(next: () => number, n: number, w: number, h: number) {
  const bars: number[] = [];
  for (let i = 0; i < n; i++)
    bars.push(
      next() * (w + 8) - 4,
      next() * (h + 8) - 4,
      next() < 0.3 ? next() * 0.6 : next() * 6,
      next() < 0.3 ? next() * 0.6 : next() * 30,
    );
  return bars;
}

describe("filling column bars in script", () => {
  const colors = ["#2784cc", "#dc5959", "#31975c", "#b08024"];
  const cases = [
    { name: "dense noise at ratio 1", dpr: 1, seed: 1, points: 4000 },
    { name: "dense noise at ratio 2", dpr: 2, seed: 2, points: 3000 },
    { name: "dense noise at ratio 3", dpr: 3, seed: 3, points: 2000 },
    { name: "sparse steps at ratio 1", dpr: 1, seed: 4, points: 60 },
  ];
  for (const c of cases)
    it(`matches bar-by-bar blending, one trace and four layered: ${c.name}`, () => {
      const next = random(c.seed);
      const cssW = 120;
      const cssH = 50;
      const w = cssW * c.dpr;
      const h = cssH * c.dpr;
      // The layer sits at CSS (6, 3), like the plot inside the panel; traces run past its edges.
      const traces = colors.map((color) => ({
        color,
        bars: noisyBars(next, c.points, cssW + 4, cssH + 6, c.dpr),
      }));
      for (const some of [traces.slice(0, 1), traces]) {
        const got = rendered(w, h, some, c.dpr, 6 * c.dpr, 3 * c.dpr);
        const want = reference(w, h, some, c.dpr, 6 * c.dpr, 3 * c.dpr);
        expect(worstDifference(w, h, got, want)).toBeLessThanOrEqual(1.5);
      }
    });

  it("matches bar-by-bar blending for loose rectangles of every size, crossing the edges", () => {
    const next = random(9);
    const traces = colors.map((color) => ({
      color,
      bars: looseRects(next, 150, 40, 30),
    }));
    for (const scale of [1, 2, 1.5]) {
      const w = 40 * scale;
      const h = 30 * scale;
      const got = rendered(w, h, traces, scale, 0, 0);
      const want = reference(w, h, traces, scale, 0, 0);
      expect(worstDifference(w, h, got, want)).toBeLessThanOrEqual(1.5);
    }
  });

  it("ignores bars with no area or no finite position", () => {
    const layer = new BarLayer(10, 10);
    layer.addBars(
      [1, 1, 0, 5, 2, 2, 3, 0, NaN, 1, 1, 1, 1, Infinity, 1, 1],
      0xffffffff,
      1,
      0,
      0,
    );
    expect(layer.dirty).toBeNull();
    expect(layer.pixels.every((p) => p === 0)).toBe(true);
  });

  it("tracks the changed box, and clearing leaves it transparent", () => {
    const layer = new BarLayer(20, 10);
    const red = pixelOf("#ff0000")!;
    layer.addBars([4, 2, 3, 5], red, 1, 0, 0);
    expect(layer.dirty).toEqual({ x: 4, y: 2, width: 3, height: 5 });
    expect(layer.pixels[5 * 10 + 3]).toBe(red); // column 5, row 3
    expect(layer.pixels.filter((p) => p === red)).toHaveLength(15);
    layer.clear();
    expect(layer.dirty).toBeNull();
    expect(layer.pixels.every((p) => p === 0)).toBe(true);
  });

  it("takes the layer for dense traces and leaves sparse steps to fills", () => {
    const next = random(5);
    const plot = { left: 0, top: 0, width: 1600, height: 880 };
    // Noise over a band of the plot: the whole buffer puts about 12 points in each pixel
    // column, the latest 500 samples lie 3 pixels apart.
    const noise = (n: number) => {
      const seg: number[] = [];
      for (let i = 0; i < n; i++) seg.push((i / n) * 1600, 200 + next() * 400);
      return splitTrace(seg, 1).bars;
    };
    expect(layerPays(noise(19_200), plot)).toBe(true);
    expect(layerPays(noise(500), plot)).toBe(false);
    expect(layerPays([], plot)).toBe(false);
    expect(layerPays([2000, 10, 1.5, 300], plot)).toBe(false); // outside the plot
  });

  it("reads channel colours as opaque pixels in canvas byte order", () => {
    const bytes = new Uint8Array(new Uint32Array([pixelOf("#2784cc")!]).buffer);
    expect([...bytes]).toEqual([0x27, 0x84, 0xcc, 0xff]);
    expect(pixelOf("red")).toBeNull();
    expect(pixelOf("#12345")).toBeNull();
  });
});
