import { describe, expect, it, vi } from "vitest";
import { createTrafficCounters, pacedScheduler } from "./trafficCounters";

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

  it("reports at most every 250 ms, on a display frame, and never drops the last change", () => {
    vi.useFakeTimers();
    try {
      const frames: Array<() => void> = [];
      const counters = createTrafficCounters(
        pacedScheduler(
          250,
          (fn) => frames.push(fn),
          () => Date.now(),
        ),
        (fn) => frames.push(fn),
      );
      const seen: Array<[number, number]> = [];
      const start = Date.now();
      counters.onChange((c) => seen.push([Date.now() - start, c.rx]));
      const runFrames = () => frames.splice(0).forEach((fn) => fn());
      // A change every 10 ms for a second.
      for (let t = 0; t < 1000; t += 10) {
        counters.addRx(1);
        runFrames();
        vi.advanceTimersByTime(10);
        runFrames();
      }
      vi.advanceTimersByTime(300);
      runFrames();
      const times = seen.map(([at]) => at);
      for (let i = 1; i < times.length; i++)
        expect(times[i] - times[i - 1]).toBeGreaterThanOrEqual(250);
      expect(seen[0]).toEqual([0, 1]);
      expect(seen.at(-1)![1]).toBe(100);
      expect(seen.length).toBeLessThanOrEqual(5);
      // A reset is a person's request: shown on the next frame, not held back by the pace.
      counters.addRx(1);
      runFrames();
      counters.reset();
      runFrames();
      expect(seen.at(-1)).toEqual([Date.now() - start, 0]);
    } finally {
      vi.useRealTimers();
    }
  });
});
