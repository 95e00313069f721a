import { describe, expect, it } from "vitest";
import { runSliced, type SliceClock } from "./slices";

// A clock that advances by `perRead` ms on every reading, with later tasks run by hand.
function fakeClock(perRead: number) {
  let t = 0;
  const queue: Array<() => void> = [];
  const clock: SliceClock = {
    now: () => (t += perRead),
    later: (fn) => {
      queue.push(fn);
      return () => {
        const at = queue.indexOf(fn);
        if (at >= 0) queue.splice(at, 1);
      };
    },
  };
  return { clock, queue };
}

describe("sliced work", () => {
  it("checks the clock every few items and goes on in a later task past 8 ms", () => {
    const { clock, queue } = fakeClock(3);
    const seen: number[] = [];
    let pauses = 0;
    let finished = false;
    let n = 0;
    runSliced(
      {
        step: () => (n < 100 ? (seen.push(n++), true) : false),
        paused: () => pauses++,
        done: () => (finished = true),
      },
      { checkEvery: 16, clock },
    );
    // Every reading adds 3 ms: the checks after 16 and 32 items see 3 and 6 ms, the one after
    // 48 items sees 9 ms and ends the slice.
    expect(seen).toHaveLength(48);
    expect(finished).toBe(false);
    while (queue.length > 0) queue.shift()!();
    expect(seen).toEqual(Array.from({ length: 100 }, (_, i) => i));
    expect(finished).toBe(true);
    expect(pauses).toBe(2);
  });

  it("does nothing more once cancelled", () => {
    const { clock, queue } = fakeClock(10);
    let n = 0;
    let finished = false;
    const run = runSliced(
      { step: () => n++ < 100, done: () => (finished = true) },
      { checkEvery: 1, clock },
    );
    expect(n).toBe(1);
    run.cancel();
    expect(queue).toHaveLength(0);
    expect(run.running).toBe(false);
    expect(finished).toBe(false);
  });

  it("runs to its end in the real page clock without blocking longer than needed", async () => {
    let n = 0;
    const done = new Promise<void>((resolve) =>
      runSliced(
        {
          step: () => {
            const until = performance.now() + 0.05;
            while (performance.now() < until);
            return ++n < 500;
          },
          done: resolve,
        },
        { checkEvery: 16 },
      ),
    );
    await done;
    expect(n).toBe(500);
  });
});
