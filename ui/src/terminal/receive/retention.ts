// How much of the log and of the screen is kept, and which entries a draw shows.

export const DEFAULT_MAX_FRAMES = 5000;
export const DEFAULT_MAX_CHARS = 200000;
const MIN_FRAMES = 100;
const MIN_CHARS = 10000;
/** Most characters of one draw, before the character limit halves it. */
const DRAW_BUDGET = 4096;
/** Trimming the screen keeps this share of the character limit. */
export const TRIM_KEEP = 0.8;

export interface BufferLimits {
  maxFrames: number;
  maxChars: number;
}

function limit(text: string, min: number, fallback: number): number {
  const n = Number.parseInt(text, 10);
  return Number.isNaN(n) || n < min ? fallback : n;
}

/** The settings page's limits; too small or not a number gives the default. */
export function bufferLimits(frames: string, chars: string): BufferLimits {
  return {
    maxFrames: limit(frames, MIN_FRAMES, DEFAULT_MAX_FRAMES),
    maxChars: limit(chars, MIN_CHARS, DEFAULT_MAX_CHARS),
  };
}

export function drawBudget(maxChars: number): number {
  return Math.min(DRAW_BUDGET, maxChars * 0.5);
}

/**
 * Walking back from the newest item, the index of the oldest one taken: sizes are added until
 * the sum reaches the budget, and the item that crosses it is still taken.
 */
export function newestWithin(
  count: number,
  size: (index: number) => number,
  budget: number,
): number {
  let sum = 0;
  for (let i = count - 1; i >= 0; i--) {
    sum += size(i);
    if (sum >= budget) return i;
  }
  return 0;
}

/**
 * Cuts text that is too long to lay out at once into parts of at most `max` characters, drawn
 * one after another. A part ends after a line end where it can, else after a space (hexadecimal
 * bytes and timestamp prefixes end in one), else before `max`, but never between the two halves
 * of a surrogate pair: no part starts inside a byte, a character or a timestamp.
 */
export function layoutSteps(text: string, max: number): string[] {
  const steps: string[] = [];
  let from = 0;
  while (text.length - from > max) {
    const window = text.slice(from, from + max);
    let cut = window.lastIndexOf("\n") + 1;
    if (cut === 0) cut = window.lastIndexOf(" ") + 1;
    if (cut === 0) {
      cut = max;
      const code = text.charCodeAt(from + cut - 1);
      if (code >= 0xd800 && code <= 0xdbff) cut--;
    }
    steps.push(text.slice(from, from + cut));
    from += cut;
  }
  steps.push(text.slice(from));
  return steps;
}

/**
 * How many of the oldest line elements go once the screen holds more than `maxChars`: enough
 * to bring it to at most 80 % of the limit.
 */
export function screenTrimCount(
  count: number,
  lengthAt: (index: number) => number,
  total: number,
  maxChars: number,
): number {
  if (total <= maxChars) return 0;
  const keep = maxChars * TRIM_KEEP;
  let n = 0;
  while (n < count && total > keep) total -= lengthAt(n++);
  return n;
}

/**
 * Bytes and characters the log keeps at most, whatever the frame limit. Frames of a fast
 * stream cut by the idle timeout arrive as pieces of 8 to 64 KiB, and 5000 of them would hold
 * gigabytes; typical frames (lines, packets) never reach this.
 */
export const MAX_LOG_WEIGHT = 64 * 1024 * 1024;

/**
 * Entries to drop from the front of the log: down to `maxFrames` entries, then on while the
 * kept weight exceeds `maxWeight` (the newest entry always stays).
 */
export function logTrimCount(
  count: number,
  weightAt: (index: number) => number,
  totalWeight: number,
  maxFrames: number,
  maxWeight: number = MAX_LOG_WEIGHT,
): number {
  let n = Math.max(0, count - maxFrames);
  let weight = totalWeight;
  for (let i = 0; i < n; i++) weight -= weightAt(i);
  while (weight > maxWeight && n < count - 1) weight -= weightAt(n++);
  return n;
}
