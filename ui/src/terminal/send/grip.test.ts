import { describe, expect, it } from "vitest";
import {
  dragStartHeight,
  draggedHeight,
  gripLimit,
  initialSendHeight,
} from "./grip";

describe("send area height", () => {
  it.each([
    [null, 600],
    [Number.NaN, 600],
    [1000, 360],
    [500, 280],
    [250, 80],
    [0, 80],
  ])("a right panel %s px tall limits the drag to %i", (panel, limit) => {
    expect(gripLimit(panel)).toBe(limit);
  });

  it.each([
    [104, 40.4, 360, 144],
    [104, 400, 360, 360],
    [104, -100, 360, 80],
    [200, 0.5, 360, 201],
  ])("start %i moved up %f within %i gives %i", (start, up, limit, out) => {
    expect(draggedHeight(start, up, limit)).toBe(out);
  });

  it("starts at 104 px, 88 px in short windows, and drags from 104 when unmeasured", () => {
    expect(initialSendHeight(1000)).toBe(104);
    expect(initialSendHeight(720)).toBe(88);
    expect(dragStartHeight(0)).toBe(104);
    expect(dragStartHeight(150)).toBe(150);
  });
});
