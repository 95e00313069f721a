import { expect, it } from "vitest";
import { hitBackground } from "./hitColor";

it.each([
  ["#e8be59", false, "rgba(232, 190, 89, 0.42)"],
  ["#e3b65c", true, "rgba(227, 182, 92, 0.28)"],
  ["fa0", false, "rgba(255, 170, 0, 0.42)"],
  ["rgb(1, 2, 3)", true, "rgb(1, 2, 3)"],
  ["#12345", false, "#12345"],
])("%s on a %s theme gives %s", (color, dark, bg) => {
  expect(hitBackground(color, dark as boolean)).toBe(bg);
});
