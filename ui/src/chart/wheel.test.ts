import { describe, expect, it } from "vitest";
import {
  plotWheelAction,
  wheelStep,
  type PlotWheelInput,
  type WheelInput,
} from "./wheel";

const wheel = (over: Partial<WheelInput>): WheelInput => ({
  deltaY: 0,
  deltaMode: 0,
  ctrlKey: false,
  ...over,
});

describe("wheel steps", () => {
  it.each([
    [
      "one notch down in pixel mode",
      wheel({ deltaY: 100, wheelDeltaY: -120 }),
      false,
      1.25,
      true,
    ],
    [
      "one notch up",
      wheel({ deltaY: -100, wheelDeltaY: 120 }),
      false,
      1 / 1.25,
      true,
    ],
    [
      "three notches at once",
      wheel({ deltaY: 300, wheelDeltaY: -360 }),
      false,
      1.25 ** 3,
      true,
    ],
    [
      "twelve notches stop at eight",
      wheel({ deltaY: 1200, wheelDeltaY: -1440 }),
      false,
      1.25 ** 8,
      true,
    ],
    [
      "line mode, 3 lines per notch",
      wheel({ deltaY: 6, deltaMode: 1 }),
      false,
      1.25 ** 2,
      true,
    ],
    [
      "line mode below one notch",
      wheel({ deltaY: 1, deltaMode: 1 }),
      false,
      1.25,
      true,
    ],
    [
      "Ctrl physically held with a notch",
      wheel({ deltaY: 100, wheelDeltaY: -120, ctrlKey: true }),
      true,
      1.25,
      true,
    ],
    [
      "near-multiple of 120 counts as a notch",
      wheel({ deltaY: 50, wheelDeltaY: -240.01 }),
      false,
      1.25 ** 2,
      true,
    ],
    [
      "touchpad scroll",
      wheel({ deltaY: 10, wheelDeltaY: -30 }),
      false,
      Math.exp(0.02),
      false,
    ],
    [
      "large touchpad delta is clamped",
      wheel({ deltaY: 4000, wheelDeltaY: -121.5 }),
      false,
      Math.E,
      false,
    ],
    [
      "pinch: Ctrl flag without a held key",
      wheel({ deltaY: -5, deltaMode: 1, ctrlKey: true }),
      false,
      Math.exp(-0.01),
      false,
    ],
    [
      "no vertical delta",
      wheel({ deltaY: 0, wheelDeltaY: 120 }),
      false,
      1,
      false,
    ],
    ["non-finite delta", wheel({ deltaY: NaN }), false, 1, false],
  ])("%s", (_name, e, ctrlHeld, factor, notched) => {
    const step = wheelStep(e, ctrlHeld);
    expect(step.factor).toBeCloseTo(factor, 10);
    expect(step.notched).toBe(notched);
  });
});

describe("wheel over the plot", () => {
  const e = (over: Partial<PlotWheelInput>): PlotWheelInput => ({
    deltaX: 0,
    deltaY: 0,
    deltaMode: 0,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    ...over,
  });
  it.each([
    [
      "Shift scales the values",
      e({ shiftKey: true, deltaY: 100, wheelDeltaY: -120 }),
      false,
      false,
      { kind: "scaleY", factor: 1.25 },
    ],
    [
      "Ctrl zooms in notches",
      e({ ctrlKey: true, deltaY: 100, wheelDeltaY: -120 }),
      true,
      false,
      { kind: "zoom", factor: 1.25, notched: true },
    ],
    [
      "Cmd zooms",
      e({ metaKey: true, deltaY: -10, wheelDeltaY: 30 }),
      false,
      false,
      { kind: "zoom", factor: Math.exp(-0.02), notched: false },
    ],
    [
      "the preference zooms a vertical scroll",
      e({ deltaY: 100, wheelDeltaY: -120 }),
      false,
      true,
      { kind: "zoom", factor: 1.25, notched: true },
    ],
    [
      "the preference leaves a sideways scroll to panning",
      e({ deltaX: 30, deltaY: 5 }),
      false,
      true,
      { kind: "pan", pixels: 30 },
    ],
    [
      "a sideways scroll pans, lines as 16 px",
      e({ deltaX: 2, deltaMode: 1 }),
      false,
      false,
      { kind: "pan", pixels: 32 },
    ],
    [
      "a plain vertical scroll does nothing",
      e({ deltaY: 100, wheelDeltaY: -120 }),
      false,
      false,
      { kind: "none" },
    ],
    [
      "Ctrl without a vertical delta does nothing",
      e({ ctrlKey: true, deltaX: 5 }),
      true,
      false,
      { kind: "none" },
    ],
  ])("%s", (_name, input, held, wheelZoom, action) => {
    const got = plotWheelAction(input, held, wheelZoom);
    expect(got.kind).toBe(action.kind);
    if ("factor" in action && "factor" in got)
      expect(got.factor).toBeCloseTo(action.factor, 10);
    if ("pixels" in action && "pixels" in got)
      expect(got.pixels).toBe(action.pixels);
    if ("notched" in action && "notched" in got)
      expect(got.notched).toBe(action.notched);
  });
});
