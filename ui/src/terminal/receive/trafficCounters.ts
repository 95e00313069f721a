// Bytes sent and received and frames completed, for the status bar. Subscribers hear of changes
// at most every 250 ms (faster than a person can read a number, and each report repaints the bar),
// however often the counts move.

export interface TrafficCounts {
  tx: number;
  rx: number;
  frames: number;
}

export type CountsListener = (counts: Readonly<TrafficCounts>) => void;
export type FrameScheduler = (fn: () => void) => void;

export interface TrafficCounters {
  addTx(bytes: number): void;
  addRx(bytes: number): void;
  addFrames(count: number): void;
  reset(): void;
  get(): Readonly<TrafficCounts>;
  onChange(fn: CountsListener): () => void;
}

export function nextDisplayFrame(fn: () => void): void {
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(fn);
  else setTimeout(fn, 16);
}

export const READABLE_INTERVAL_MS = 250;

/**
 * Runs each scheduled function on a display frame, but no sooner than `intervalMs` after the
 * previous one ran; the first runs on the next frame.
 */
export function pacedScheduler(
  intervalMs: number = READABLE_INTERVAL_MS,
  frame: FrameScheduler = nextDisplayFrame,
  now: () => number = () => performance.now(),
): FrameScheduler {
  let lastRun = -Infinity;
  return (fn) => {
    const wait = lastRun + intervalMs - now();
    const run = () =>
      frame(() => {
        lastRun = now();
        fn();
      });
    if (wait > 0) setTimeout(run, wait);
    else run();
  };
}

/**
 * `schedule` paces the reports of counting; `prompt` carries a reset, which a person asked for and
 * expects to see at once (by default the same as `schedule` when that is given).
 */
export function createTrafficCounters(
  schedule?: FrameScheduler,
  prompt?: FrameScheduler,
): TrafficCounters {
  const paced = schedule ?? pacedScheduler();
  const atOnce = prompt ?? schedule ?? nextDisplayFrame;
  const counts: TrafficCounts = { tx: 0, rx: 0, frames: 0 };
  const listeners = new Set<CountsListener>();
  let scheduled = false;

  function report(): void {
    scheduled = false;
    tell();
  }

  function tell(): void {
    const snapshot = { ...counts };
    for (const fn of Array.from(listeners)) {
      try {
        fn(snapshot);
      } catch (e) {
        console.error("[stats] subscriber failed:", e);
      }
    }
  }

  function changed(): void {
    if (scheduled) return;
    scheduled = true;
    paced(report);
  }

  function add(key: keyof TrafficCounts, n: number): void {
    if (!(n > 0)) return;
    counts[key] += n;
    changed();
  }

  return {
    addTx: (n) => add("tx", n),
    addRx: (n) => add("rx", n),
    addFrames: (n) => add("frames", n),
    reset() {
      counts.tx = 0;
      counts.rx = 0;
      counts.frames = 0;
      atOnce(tell);
    },
    get: () => ({ ...counts }),
    onChange(fn) {
      listeners.add(fn);
      return () => listeners.delete(fn);
    },
  };
}

/** The window's counters. */
export const trafficCounters = createTrafficCounters();
