import { describe, expect, it } from "vitest";
import {
  easeOut,
  glideStep,
  interpolateWindow,
  releaseVelocity,
} from "./motion";
import { placeMenu, placeTooltip } from "./placement";
import { orderReadouts, statusKey, statusReadout } from "./readout";

describe("window interpolation", () => {
  it("moves a pan linearly and a zoom geometrically around its fixed point", () => {
    expect(
      interpolateWindow({ start: 0, span: 100 }, { start: 50, span: 100 }, 0.5),
    ).toEqual({
      start: 25,
      span: 100,
    });
    const from = { start: 0, span: 400 };
    const to = { start: 150, span: 100 };
    const mid = interpolateWindow(from, to, 0.5);
    expect(mid.span).toBeCloseTo(200);
    // The fixed point (sample 200) keeps its fraction 0.5 of the window.
    expect((200 - mid.start) / mid.span).toBeCloseTo(0.5);
    expect(interpolateWindow(from, to, 1).start).toBeCloseTo(150);
    expect(easeOut(0.5)).toBeCloseTo(0.875);
  });
});

describe("inertia", () => {
  it("measures the release speed over the last 100 ms only", () => {
    const track = [
      { x: 0, t: 0 },
      { x: 100, t: 150 },
      { x: 150, t: 200 },
      { x: 200, t: 250 },
    ];
    expect(releaseVelocity(track, 250)).toBeCloseTo(1);
    expect(releaseVelocity([{ x: 0, t: 0 }], 0)).toBe(0);
  });

  it("glides against the drag direction and decays", () => {
    const step = glideStep(1, 280, 501, 500);
    expect(step.velocity).toBeCloseTo(Math.exp(-1));
    expect(step.shift).toBeCloseTo(-280 * (1 - Math.exp(-1)));
  });
});

describe("placement", () => {
  const plot = { left: 48, top: 4, width: 746, height: 340 };
  it("puts the tooltip right-below, flips it at the edges and keeps it inside", () => {
    expect(
      placeTooltip({ x: 100, y: 50 }, { width: 120, height: 60 }, plot),
    ).toEqual({ x: 114, y: 64 });
    expect(
      placeTooltip({ x: 780, y: 330 }, { width: 120, height: 60 }, plot),
    ).toEqual({ x: 646, y: 256 });
    expect(
      placeTooltip({ x: 60, y: 20 }, { width: 400, height: 400 }, plot),
    ).toEqual({ x: 74, y: 10 });
  });

  it("keeps the menu 180 px from the right and 285 px from the bottom", () => {
    expect(placeMenu({ x: 700, y: 300 }, { width: 800, height: 500 })).toEqual({
      x: 620,
      y: 215,
    });
    expect(placeMenu({ x: 10, y: 10 }, { width: 100, height: 100 })).toEqual({
      x: 0,
      y: 0,
    });
  });
});

describe("read-out texts", () => {
  const readouts = [
    { name: "CH1", color: "#000000", value: 1.5, index: 0 },
    { name: "CH2", color: "#000000", value: null, index: 1 },
    { name: "temp", color: "#000000", value: 20, index: 2 },
  ];
  it("lists the selected channel first", () => {
    expect(orderReadouts(readouts, 2).map((r) => r.index)).toEqual([2, 0, 1]);
    expect(orderReadouts(readouts, -1).map((r) => r.index)).toEqual([0, 1, 2]);
  });

  it("writes the status-bar form", () => {
    expect(statusReadout(42, readouts, 2)).toBe(
      "42 · CH1 1.50  CH2 -  temp 20",
    );
  });

  it.each([
    [true, true, false, "chart.indicator.pause"],
    [false, true, false, "chart.indicator.live"],
    [false, false, true, "chart.fitAll"],
    [false, false, false, ""],
  ])("badge for paused %s following %s fitting %s", (p, f, fit, key) => {
    expect(statusKey(p, f, fit)).toBe(key);
  });
});
