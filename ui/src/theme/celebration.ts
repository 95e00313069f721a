// The one-time celebration on entering a commemorative theme: artwork first, then an overlay of
// the emblem, the wordmark and falling confetti, gone after 3.2 s. A newer start or a cancel wins.

export const CELEBRATION_MS = 3200;
export const SETTLE_MS = 80;
export const CONFETTI_COUNT = 56;

export interface CelebrationEnv {
  reducedMotion(): boolean;
  /** Loads and decodes the artwork the overlay shows. */
  prepare(): Promise<void>;
  wait(ms: number): Promise<void>;
  bodyCommemorative(): boolean;
  show(): { remove(): void };
  later(fn: () => void, ms: number): () => void;
}

export interface Celebration {
  start(): Promise<void>;
  cancel(): void;
  shown(): boolean;
}

export function createCelebration(env: CelebrationEnv): Celebration {
  let generation = 0;
  let overlay: { remove(): void } | null = null;
  let stopTimer: (() => void) | null = null;

  function cancel(): void {
    generation++;
    stopTimer?.();
    stopTimer = null;
    overlay?.remove();
    overlay = null;
  }

  async function start(): Promise<void> {
    if (env.reducedMotion()) return;
    cancel();
    const mine = generation;
    try {
      await env.prepare();
    } catch (e) {
      console.warn("[theme] celebration artwork failed:", e);
    }
    await env.wait(SETTLE_MS);
    if (mine !== generation || !env.bodyCommemorative()) return;
    const shown = env.show();
    overlay = shown;
    stopTimer = env.later(() => {
      shown.remove();
      if (overlay === shown) overlay = null;
      stopTimer = null;
    }, CELEBRATION_MS);
  }

  return { start, cancel, shown: () => overlay !== null };
}

export interface ConfettiPiece {
  /** Start, as a percentage of the window's width. */
  left: number;
  driftPx: number;
  turnDeg: number;
  durationMs: number;
  delayMs: number;
  pink: boolean;
}

export function confettiPieces(
  random: () => number = Math.random,
): ConfettiPiece[] {
  return Array.from({ length: CONFETTI_COUNT }, (_, i) => ({
    left: random() * 100,
    driftPx: -110 + random() * 220,
    turnDeg: 360 + random() * 720,
    durationMs: 1800 + random() * 900,
    delayMs: 150 + random() * 700,
    pink: i % 2 === 1,
  }));
}
