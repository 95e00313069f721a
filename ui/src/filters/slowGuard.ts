// A user's regular expression can backtrack for seconds on one line. Each call is timed; one that
// took longer than the limit calls `onSlow` once, so the caller can drop the expression before
// the next line stalls the page again.

export const SLOW_CALL_MS = 200;

export function guardSlow<A, R>(
  fn: (arg: A) => R,
  onSlow: () => void,
  limitMs: number = SLOW_CALL_MS,
  now: () => number = () => performance.now(),
): (arg: A) => R {
  let tripped = false;
  return (arg: A) => {
    const start = now();
    const result = fn(arg);
    if (!tripped && now() - start > limitMs) {
      tripped = true;
      onSlow();
    }
    return result;
  };
}
