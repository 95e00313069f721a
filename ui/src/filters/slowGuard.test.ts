import { expect, it } from "vitest";
import { guardSlow } from "./slowGuard";

it("tells once when a call took longer than the limit, and still returns its result", () => {
  let t = 0;
  const durations = [5, 300, 400];
  let slow = 0;
  const fn = guardSlow(
    (x: number) => {
      t += durations.shift() ?? 0;
      return x * 2;
    },
    () => slow++,
    200,
    () => t,
  );
  expect([fn(1), fn(2), fn(3)]).toEqual([2, 4, 6]);
  expect(slow).toBe(1);
});
