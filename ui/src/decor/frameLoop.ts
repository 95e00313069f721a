// A per-display-frame loop that exists only while it is active: no frame is requested while the
// decoration is hidden, paused or still.

export interface FrameEnv {
  request(cb: (now: number) => void): number;
  cancel(id: number): void;
}

export const browserFrames: FrameEnv = {
  request: (cb) => requestAnimationFrame(cb),
  cancel: (id) => cancelAnimationFrame(id),
};

export interface FrameLoop {
  setActive(active: boolean): void;
  running(): boolean;
}

export function createFrameLoop(
  draw: (now: number) => void,
  env: FrameEnv = browserFrames,
): FrameLoop {
  let pending: number | null = null;
  let active = false;

  function tick(now: number): void {
    pending = null;
    if (!active) return;
    draw(now);
    if (active && pending === null) pending = env.request(tick);
  }

  function setActive(next: boolean): void {
    active = next;
    if (active && pending === null) pending = env.request(tick);
    if (!active && pending !== null) {
      env.cancel(pending);
      pending = null;
    }
  }

  return { setActive, running: () => pending !== null };
}
