import { describe, expect, it } from "vitest";
import { splitTrace } from "./traceRaster";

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
});
