import { describe, expect, it } from "vitest";
import {
  bufferLimits,
  drawBudget,
  layoutSteps,
  logTrimCount,
  newestWithin,
  screenTrimCount,
} from "./retention";

describe("retention", () => {
  it.each([
    ["5000", "200000", 5000, 200000],
    ["100", "10000", 100, 10000],
    ["99", "9999", 5000, 200000],
    ["abc", "", 5000, 200000],
    ["200000", "10000000", 200000, 10000000],
  ])("limits %s and %s", (frames, chars, maxFrames, maxChars) => {
    expect(bufferLimits(frames, chars)).toEqual({ maxFrames, maxChars });
  });

  it.each([
    // entries (weights), frame limit, weight limit, dropped
    ["the 5001st of small entries", Array(5001).fill(10), 5000, 1e6, 1],
    ["5000 small entries", Array(5000).fill(10), 5000, 1e6, 0],
    ["heavy pieces within the frame limit", [400, 400, 400, 100], 5000, 600, 2],
    ["the newest alone is too heavy", [10, 5000], 5000, 600, 1],
    ["both limits", [300, 300, 300, 300], 3, 500, 3],
  ])("trims the log: %s", (_name, weights, frames, maxWeight, dropped) => {
    const total = weights.reduce((a, b) => a + b, 0);
    expect(
      logTrimCount(weights.length, (i) => weights[i], total, frames, maxWeight),
    ).toBe(dropped);
  });

  it("trims 250000 drawn characters to at most 160000", () => {
    const lengths = Array.from({ length: 250 }, () => 1000);
    const n = screenTrimCount(
      lengths.length,
      (i) => lengths[i],
      250000,
      200000,
    );
    expect(n).toBe(90);
    expect(250000 - n * 1000).toBeLessThanOrEqual(160000);
    expect(screenTrimCount(1, () => 1, 200000, 200000)).toBe(0);
  });

  it.each([
    // sizes, budget, first index drawn
    [[10, 10, 10], 4096, 0],
    [[5000, 10, 10], 4096, 0],
    [[3000, 3000, 3000, 10], 4096, 1],
    [[10, 5000], 4096, 1],
    [[], 4096, 0],
  ])("draws the newest of %j within %d from %d", (sizes, budget, from) => {
    expect(newestWithin(sizes.length, (i) => sizes[i], budget)).toBe(from);
  });

  it("halves a small character limit for the draw budget", () => {
    expect(drawBudget(200000)).toBe(4096);
    expect(drawBudget(6000)).toBe(3000);
  });

  it.each([
    ["short enough", "abc", 10, ["abc"]],
    ["after line ends", "aa\nbb\ncc\n", 6, ["aa\nbb\n", "cc\n"]],
    ["hexadecimal bytes stay whole", "41 42 43 44 ", 7, ["41 42 ", "43 44 "]],
    [
      "a timestamp prefix stays whole",
      "[09:05:03.007] abcdefgh",
      18,
      ["[09:05:03.007] ", "abcdefgh"],
    ],
    ["no break at all", "abcdefgh", 3, ["abc", "def", "gh"]],
    ["a character outside the basic plane", "ab😀cd", 3, ["ab", "😀c", "d"]],
    ["empty", "", 4, [""]],
  ])("lays out in steps: %s", (_name, text, max, steps) => {
    expect(layoutSteps(text, max)).toEqual(steps);
    expect(steps.join("")).toBe(text);
  });
});
