// The browser facilities motion depends on, gathered so tests can drive frames by hand.

export interface FrameEnv {
  now(): number;
  frame(callback: (time: number) => void): number;
  cancelFrame(id: number): void;
  reducedMotion(): boolean;
  hidden(): boolean;
}

export const browserFrames: FrameEnv = {
  now: () => performance.now(),
  frame: (cb) => requestAnimationFrame(cb),
  cancelFrame: (id) => cancelAnimationFrame(id),
  reducedMotion: () =>
    typeof matchMedia === "function" &&
    matchMedia("(prefers-reduced-motion: reduce)").matches,
  hidden: () => document.visibilityState === "hidden",
};
