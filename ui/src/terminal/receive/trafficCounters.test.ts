import { describe, expect, it, vi } from "vitest";
import { createTrafficCounters } from "./trafficCounters";

describe("traffic counters", () => {
  it("reports many changes once per display frame", () => {
    const frames: Array<() => void> = [];
    const counters = createTrafficCounters((fn) => frames.push(fn));
    const seen: unknown[] = [];
    counters.onChange((c) => seen.push(c));
    counters.addRx(10);
    counters.addRx(5);
    counters.addFrames(2);
    counters.addTx(3);
    counters.addRx(0);
    expect(frames).toHaveLength(1);
    frames.shift()!();
    expect(seen).toEqual([{ tx: 3, rx: 15, frames: 2 }]);
    counters.reset();
    frames.shift()!();
    expect(seen.at(-1)).toEqual({ tx: 0, rx: 0, frames: 0 });
  });

  it("logs a failing subscriber and still tells the others", () => {
    const frames: Array<() => void> = [];
    const counters = createTrafficCounters((fn) => frames.push(fn));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const seen: number[] = [];
    counters.onChange(() => {
      throw new Error("boom");
    });
    counters.onChange((c) => seen.push(c.rx));
    counters.addRx(1);
    frames[0]();
    expect(seen).toEqual([1]);
    expect(error.mock.calls[0][0]).toBe("[stats] subscriber failed:");
    error.mockRestore();
  });
});
