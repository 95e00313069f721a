import { describe, expect, it } from "vitest";
import { gripHeight, rowWindow } from "./windowing";

describe("the table's row window", () => {
  it.each([
    // scrollTop, viewport, rows -> first, end, height
    [0, 200, 1000, 0, 22, 20000],
    [2000, 200, 1000, 88, 122, 20000],
    [19800, 200, 1000, 978, 1000, 20000],
    [10, 200, 5, 0, 5, 100],
    [0, 200, 0, 0, 0, 0],
    [2010, 195, 1000, 88, 123, 20000],
  ])(
    "at %i px with %i px of %i rows builds %i…%i",
    (top, view, count, first, end, height) => {
      expect(rowWindow(top, view, count)).toEqual({ first, end, height });
    },
  );

  it("keeps the grip's height within 80 px and the panel's room", () => {
    expect(gripHeight(220, 50.4, 800)).toBe(270);
    expect(gripHeight(220, -500, 800)).toBe(80);
    expect(gripHeight(220, 900, 800)).toBe(620);
    expect(gripHeight(220, 900, null)).toBe(420);
    expect(gripHeight(220, 10, 100)).toBe(80);
  });
});
