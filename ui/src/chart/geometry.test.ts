import { describe, expect, it } from "vitest";
import { chartColors } from "./colors";
import {
  crisp,
  drawingRatio,
  plotMapping,
  plotRect,
  traceSegments,
} from "./geometry";

describe("plot geometry", () => {
  it("leaves the margins and never collapses below 1 px", () => {
    expect(plotRect(800, 400)).toEqual({
      left: 48,
      top: 4,
      width: 746,
      height: 340,
    });
    expect(plotRect(10, 10)).toEqual({ left: 48, top: 4, width: 1, height: 1 });
  });

  it("maps the window's ends to the plot's edges and max to the top", () => {
    const m = plotMapping(plotRect(800, 400), 100, 599, -1, 1);
    expect(m.x(100)).toBe(48);
    expect(m.x(599)).toBeCloseTo(48 + 746);
    expect(m.y(1)).toBe(4);
    expect(m.y(-1)).toBeCloseTo(344);
  });

  it.each([
    [undefined, 1],
    [0, 1],
    [2, 2],
    [4, 3],
  ])("draws at ratio %s as %s", (raw, ratio) => {
    expect(drawingRatio(raw)).toBe(ratio);
  });

  it.each([
    [10, 1, 10.5],
    [10.2, 1, 10.5],
    [10, 2, 10],
    [10.3, 2, 10.5],
    [10, 1.5, 10],
    [10.5, 1.5, 10 + 2 / 3],
  ])("snaps %s at ratio %s to %s", (v, dpr, expected) => {
    expect(crisp(v, dpr)).toBeCloseTo(expected);
  });
});

describe("trace segments", () => {
  const m = plotMapping(
    { left: 0, top: 0, width: 100, height: 100 },
    0,
    100,
    0,
    100,
  );
  it.each([
    [
      "all nulls draw nothing",
      [
        [0, null],
        [1, null],
      ],
      0,
    ],
    [
      "one point between nulls draws nothing",
      [
        [0, null],
        [1, 5],
        [2, null],
      ],
      0,
    ],
    [
      "a null breaks the line in two",
      [
        [0, 1],
        [1, 2],
        [2, null],
        [3, 4],
        [4, 5],
      ],
      2,
    ],
    [
      "a NaN breaks it too",
      [
        [0, 1],
        [1, NaN],
        [2, 3],
        [3, 4],
      ],
      1,
    ],
  ] as Array<[string, Array<[number, number | null]>, number]>)(
    "%s",
    (_n, points, count) => {
      expect(traceSegments(points, m)).toHaveLength(count);
    },
  );

  it("keeps one point beyond each edge of the window and drops the rest", () => {
    const points: Array<[number, number]> = Array.from(
      { length: 100 },
      (_, i) => [i, i],
    );
    const [seg] = traceSegments(points, m, 40, 60);
    expect(seg[0]).toBe(39);
    expect(seg[seg.length - 2]).toBe(60);
  });
});

describe("chart colours", () => {
  it("walks each chain to the first variable that is set, else the literal", () => {
    const vars: Record<string, string> = {
      "--chart-bg": "#101010",
      "--vsc-border": " #333 ",
      "--vsc-accent": "#409cff",
    };
    expect(chartColors((n) => vars[n] ?? "")).toEqual({
      background: "#101010",
      grid: "#333",
      axis: "#333",
      zero: "#333",
      text: "#999",
      accent: "#409cff",
      badgeBackground: "#1e1e1e",
    });
  });
});
