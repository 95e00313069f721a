// Whether the window shows the page (a minimised window does not), for work that only matters
// while someone can see its result.

export const pageHidden = (): boolean => document.visibilityState === "hidden";

/** Calls `fn` with the new state on every change; returns the function that stops it. */
export function onPageVisibility(fn: (visible: boolean) => void): () => void {
  const listener = () => fn(!pageHidden());
  document.addEventListener("visibilitychange", listener);
  return () => document.removeEventListener("visibilitychange", listener);
}

export interface VisibleInterval {
  /** Starts or stops the timer after what `wanted` reads has changed. */
  sync(): void;
  dispose(): void;
}

/**
 * A repeating `tick` that runs only while `wanted()` holds and the page is shown, so the page
 * does not wake for it otherwise. Shown again while wanted, it ticks at once.
 */
export function visibleInterval(
  tick: () => void,
  ms: number,
  wanted: () => boolean,
): VisibleInterval {
  let timer: ReturnType<typeof setInterval> | null = null;
  function sync(): void {
    const run = wanted() && !pageHidden();
    if (run && timer === null) timer = setInterval(tick, ms);
    if (!run && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  }
  const stopWatching = onPageVisibility((visible) => {
    if (visible && wanted()) tick();
    sync();
  });
  return {
    sync,
    dispose() {
      stopWatching();
      if (timer !== null) clearInterval(timer);
      timer = null;
    },
  };
}
