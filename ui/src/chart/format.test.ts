import { describe, expect, it } from "vitest";
import { contrastText, formatValue } from "./format";

describe("formatValue", () => {
  it.each([
    [null, 3, "-"],
    [undefined, 3, "-"],
    [NaN, 3, "-"],
    [Infinity, 3, "-"],
    [3, 3, "3"],
    [-0, 3, "0"],
    [1e21, 3, "1000000000000000000000"],
    [1.23456, 3, "1.235"],
    [-0.0001, 3, "0.000"],
    [-0.0004, 0, "0"],
    [2.5, 0, "3"],
    [1.5, 12, "1.500"],
    [1.5, -1, "1.500"],
    [1.5, 9, "1.500000000"],
    [-1.25, 1, "-1.3"],
  ])("formats %s with %s decimals as %s", (value, decimals, text) => {
    expect(formatValue(value, decimals)).toBe(text);
  });
});

describe("contrastText", () => {
  it.each([
    ["#ffffff", "#1c1c1e"],
    ["#FFE600", "#1c1c1e"],
    ["#409cff", "#ffffff"],
    ["#000000", "#ffffff"],
    ["#fff", "#ffffff"],
    ["rgb(255,255,255)", "#ffffff"],
    ["#ggffff", "#ffffff"],
  ])("puts %s under %s", (color, text) => {
    expect(contrastText(color)).toBe(text);
  });
});
