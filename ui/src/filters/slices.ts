// Long work over a list, cut into slices of about 8 ms so the page keeps answering: the clock is
// read every few items, and a slice that ran out of time hands the rest to the next task.

export const SLICE_MS = 8;

export interface SliceClock {
  now(): number;
  /** Runs `fn` in a later task; returns its cancel. */
  later(fn: () => void): () => void;
}

export const pageClock: SliceClock = {
  now: () => performance.now(),
  later(fn) {
    // A message channel runs in the next task without the 4 ms clamp of nested timers.
    if (typeof MessageChannel === "function") {
      const channel = new MessageChannel();
      let live = true;
      channel.port1.onmessage = () => {
        channel.port1.close();
        if (live) fn();
      };
      channel.port2.postMessage(null);
      return () => {
        live = false;
        channel.port1.close();
      };
    }
    const t = setTimeout(fn, 0);
    return () => clearTimeout(t);
  },
};

export interface SliceStep {
  /** Does one item; false when nothing is left. */
  step(): boolean;
  /** A slice ended with items left (the work goes on in the next task). */
  paused?(): void;
  done(): void;
}

export interface SliceRun {
  cancel(): void;
  readonly running: boolean;
}

/** Runs `work` to its end in slices; the first slice runs at once. */
export function runSliced(
  work: SliceStep,
  options: { checkEvery: number; budgetMs?: number; clock?: SliceClock },
): SliceRun {
  const clock = options.clock ?? pageClock;
  const budget = options.budgetMs ?? SLICE_MS;
  let cancelLater: (() => void) | null = null;
  let running = true;

  const slice = () => {
    cancelLater = null;
    const start = clock.now();
    for (let n = 1; ; n++) {
      if (!work.step()) {
        running = false;
        work.done();
        return;
      }
      if (n % options.checkEvery === 0 && clock.now() - start >= budget) {
        work.paused?.();
        cancelLater = clock.later(slice);
        return;
      }
    }
  };
  slice();
  return {
    cancel() {
      running = false;
      cancelLater?.();
      cancelLater = null;
    },
    get running() {
      return running;
    },
  };
}
