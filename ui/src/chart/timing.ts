// User Timing entries for the chart's work, so profilers and benchmark drivers can see frame
// costs and refreshes. Entries are cleared in batches so the buffer stays small.

export const DRAW_MEASURE = "quillon:chart-draw";
export const VIEW_MARK = "quillon:chart-view";
const KEPT = 3600;
const counts = new Map<string, number>();

function bump(name: string, clear: (name: string) => void): void {
  const n = (counts.get(name) ?? 0) + 1;
  if (n >= KEPT) clear(name);
  counts.set(name, n >= KEPT ? 0 : n);
}

export function measureSince(name: string, start: number): void {
  if (typeof performance.measure !== "function") return;
  performance.measure(name, { start });
  bump(name, (n) => performance.clearMeasures(n));
}

export function markTiming(name: string): void {
  if (typeof performance.mark !== "function") return;
  performance.mark(name);
  bump(name, (n) => performance.clearMarks(n));
}
