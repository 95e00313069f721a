// Texts and numbers of the capture views, and the device path that opens a replay.

/** The device path the core opens as a replay of capture `name`. */
export const replayPrefix = "CAPTURE:";

export function replayPath(name: string): string {
  return replayPrefix + name;
}

export function isReplayPath(path: string): boolean {
  return path.startsWith(replayPrefix);
}

/** Replay paces: multiples of the original; 0 is as fast as possible. */
export const replaySpeeds: readonly number[] = [1, 2, 10, 0];

/** "1×", "2×", "10×"; the caller names 0 ("as fast as possible"). */
export function speedLabel(speed: number): string {
  return `${speed}×`;
}

/** Microseconds as "m:ss.t" (minutes grow past 59: a capture may run overnight). */
export function formatElapsed(us: number): string {
  const tenths = Math.max(0, Math.floor(us / 100_000));
  const minutes = Math.floor(tenths / 600);
  const seconds = Math.floor((tenths % 600) / 10);
  return `${minutes}:${String(seconds).padStart(2, "0")}.${tenths % 10}`;
}

/** Bytes as "512 B", "1.5 KB", "3.2 MB". */
export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

/** Share of a replay done, 0..1; an empty capture counts as done. */
export function replayProgress(index: number, total: number): number {
  if (total <= 0) return 1;
  return Math.min(1, Math.max(0, index / total));
}
