import { describe, expect, it } from "vitest";
import {
  keyWindow,
  retainedExtent,
  stripPosition,
  stripTarget,
  windowBox,
} from "./overviewMath";

const extent = retainedExtent([{ base: 0, end: 10_000 }]);

describe("overview strip", () => {
  it("spans only channels that hold samples; empty without any", () => {
    expect(retainedExtent([{ base: 50, end: 50 }])).toEqual({
      min: 0,
      end: 0,
      count: 0,
    });
    expect(
      retainedExtent([
        { base: 10, end: 10 },
        { base: 20, end: 120 },
      ]),
    ).toEqual({
      min: 20,
      end: 120,
      count: 100,
    });
  });

  it("draws the window box as fractions kept inside the strip", () => {
    expect(windowBox({ start: 9_500, span: 500 }, extent)).toEqual({
      left: 0.95,
      width: 0.05,
    });
    expect(windowBox({ start: 0, span: 20_000 }, extent)).toEqual({
      left: 0,
      width: 1,
    });
  });

  it("maps strip offsets to samples, clamped", () => {
    expect(stripPosition(200, 400, extent)).toBe(5_000);
    expect(stripPosition(-5, 400, extent)).toBe(0);
    expect(stripPosition(10, 0, extent)).toBe(0);
  });

  it("centres on a click in the middle", () => {
    const target = stripTarget(
      stripPosition(200, 400, extent) - 250,
      500,
      extent,
      20_000,
    );
    expect(target).toEqual({ start: 4_750, span: 500 });
  });

  it("does nothing while empty and clamps start and span", () => {
    expect(
      stripTarget(0, 500, { min: 0, end: 0, count: 0 }, 20_000),
    ).toBeNull();
    expect(stripTarget(9_900, 5, extent, 20_000)).toEqual({
      start: 9_900,
      span: 20,
    });
    expect(stripTarget(9_990, 500, extent, 20_000)).toEqual({
      start: 9_500,
      span: 500,
    });
  });

  const w = { start: 1_000, span: 500 };
  it.each([
    ["End", { start: 9_500, span: 500 }],
    ["Home", { start: 0, span: 500 }],
    ["ArrowLeft", { start: 950, span: 500 }],
    ["ArrowRight", { start: 1_050, span: 500 }],
    ["+", { start: 1_050, span: 400 }],
    ["=", { start: 1_050, span: 400 }],
    ["-", { start: 937.5, span: 625 }],
  ])("key %s", (key, expected) => {
    expect(keyWindow(key, w, extent)).toEqual(expected);
  });

  it("steps at least one sample and passes other keys on", () => {
    expect(keyWindow("ArrowRight", { start: 0, span: 4 }, extent)).toEqual({
      start: 1,
      span: 4,
    });
    expect(keyWindow("a", w, extent)).toBeNull();
  });
});
