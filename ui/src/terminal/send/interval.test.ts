import { describe, expect, it } from "vitest";
import { normalizeInterval } from "./interval";

describe("normalizeInterval", () => {
  it.each([
    ["0", 1],
    ["-20", 1],
    ["5000000", 3600000],
    ["3600000", 3600000],
    ["", 1000],
    ["  ", 1000],
    ["abc", 1000],
    ["250", 250],
    [" 10 ", 10],
    ["12.7", 12],
    ["1e3", 1000],
  ])("%j becomes %i", (field, expected) => {
    expect(normalizeInterval(field)).toBe(expected);
  });
});
