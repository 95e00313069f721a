// Whether the window shows the page (a minimised window does not), for work that only matters
// while someone can see its result.

export const pageHidden = (): boolean => document.visibilityState === "hidden";

/** Calls `fn` with the new state on every change; returns the function that stops it. */
export function onPageVisibility(fn: (visible: boolean) => void): () => void {
  const listener = () => fn(!pageHidden());
  document.addEventListener("visibilitychange", listener);
  return () => document.removeEventListener("visibilitychange", listener);
}
