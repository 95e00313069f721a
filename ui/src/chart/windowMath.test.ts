import { describe, expect, it } from "vitest";
import type { WaveView } from "../core/contract";
import {
  constrain,
  maxSpan,
  reachesEnd,
  sampleBounds,
  targetWindow,
  viewRequest,
  yBounds,
} from "./windowMath";

const ch = (base: number, end: number) => ({ base, end });

describe("window bounds and constrain", () => {
  it("falls back to 0..9 without channels and spans at least 20,000", () => {
    const b = sampleBounds([]);
    expect(b).toEqual({ min: 0, max: 9 });
    expect(maxSpan(b)).toBe(20_000);
    expect(constrain(b, 0, 500)).toEqual({ start: 0, span: 500 });
  });

  it("covers the earliest base to the latest end over all channels", () => {
    const b = sampleBounds([ch(100, 10_000), ch(2_000, 10_001)]);
    expect(b).toEqual({ min: 100, max: 10_000 });
    expect(maxSpan(sampleBounds([ch(0, 1_048_576)]))).toBe(1_048_576);
  });

  const b = sampleBounds([ch(0, 10_000)]);
  it.each([
    ["span below 20", 100, 5, { start: 100, span: 20 }],
    ["span above maxSpan", 0, 50_000, { start: 0, span: 20_000 }],
    ["non-finite span", 100, NaN, { start: 100, span: 500 }],
    ["non-finite start", NaN, 500, { start: 0, span: 500 }],
    ["start past the end", 9_900, 500, { start: 9_500, span: 500 }],
    ["start before min", -50, 500, { start: 0, span: 500 }],
  ])("constrains %s", (_name, start, span, expected) => {
    expect(constrain(b, start, span)).toEqual(expected);
  });
});

describe("target window", () => {
  const b = sampleBounds([ch(0, 10_000)]);
  it.each([
    [
      "following",
      { following: true, fitting: false },
      { start: 9_500, span: 500 },
    ],
    ["free", { following: false, fitting: false }, { start: 1_000, span: 500 }],
    [
      "fitting",
      { following: false, fitting: true },
      { start: 0, span: 10_000 },
    ],
  ])("when %s", (_name, mode, expected) => {
    expect(targetWindow(b, { start: 1_000, span: 500 }, mode)).toEqual(
      expected,
    );
  });

  it("fits at least 20 samples", () => {
    expect(
      targetWindow(
        sampleBounds([ch(0, 3)]),
        { start: 0, span: 500 },
        { following: false, fitting: true },
      ),
    ).toEqual({ start: 0, span: 20 });
  });

  it("re-follows exactly when the last sample reaches the newest", () => {
    expect(reachesEnd(b, { start: 9_500, span: 500 })).toBe(true);
    expect(reachesEnd(b, { start: 9_499, span: 500 })).toBe(false);
  });

  it.each([
    [
      "in the middle: three windows at three times the width",
      { start: 5_000, span: 500 },
      false,
      { start: 4_500, end: 5_999, width: 2_400 },
    ],
    [
      "at the newest sample: nothing asked beyond it",
      { start: 9_500, span: 500 },
      false,
      { start: 9_000, end: 9_999, width: 1_600 },
    ],
    [
      "the whole buffer: just the buffer",
      { start: 0, span: 10_000 },
      false,
      { start: 0, end: 9_999, width: 800 },
    ],
    [
      "fitting: no widening",
      { start: 0, span: 10_000 },
      true,
      { start: 0, end: 9_999, width: 800 },
    ],
  ])("asks for the view %s", (_name, target, fitting, expected) => {
    expect(viewRequest(target, b, 800, fitting)).toEqual(expected);
  });

  it("keeps the width within 1..32768", () => {
    expect(
      viewRequest({ start: 5_000, span: 20 }, b, 20_000, false).width,
    ).toBe(32_768);
  });
});

describe("yBounds", () => {
  const view = (
    points: Array<[number, number | null]>,
    min: number | null = null,
    max: number | null = null,
  ): WaveView => ({
    generation: 0,
    revision: 0,
    request: 1,
    traces: [{ channel: 0, points }],
    min,
    max,
  });
  const w = { start: 10, span: 11 };

  it("pads the extent inside the window by 8 %, ignoring points outside and nulls", () => {
    const v = view([
      [5, 1000],
      [10, 0],
      [15, null],
      [20, 10],
      [21, -1000],
    ]);
    const r = yBounds(v, w, 1, null);
    expect(r.min).toBeCloseTo(5 - 5 * 1.08);
    expect(r.max).toBeCloseTo(5 + 5 * 1.08);
  });

  it("divides the half range by scaleY", () => {
    const r = yBounds(
      view([
        [10, 0],
        [20, 10],
      ]),
      w,
      2,
      null,
    );
    expect(r.max - r.min).toBeCloseTo((10 * 1.08) / 2);
  });

  it("uses a half range of 1 for a flat line", () => {
    const r = yBounds(
      view([
        [10, 3],
        [20, 3],
      ]),
      w,
      1,
      null,
    );
    expect(r).toEqual({ min: 3 - 1.08, max: 3 + 1.08 });
  });

  it("falls back to the view's min and max, then to -1..1", () => {
    const r = yBounds(view([[0, 1]], -2, 2), w, 1, null);
    expect(r.min).toBeCloseTo(-2.16);
    expect(yBounds(view([], null, 4), w, 1, null)).toEqual({ min: -1, max: 1 });
    expect(yBounds(null, w, 1, null)).toEqual({ min: -1, max: 1 });
  });

  it("takes a manual window as given, zoomed by scaleY", () => {
    expect(yBounds(null, w, 2, { center: 5, half: 4 })).toEqual({
      min: 3,
      max: 7,
    });
  });
});
