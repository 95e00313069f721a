import { describe, expect, it } from "vitest";
import { createFrameLoop, type FrameEnv } from "./frameLoop";

function manualFrames() {
  let next = 1;
  const queued = new Map<number, (now: number) => void>();
  const env: FrameEnv = {
    request: (cb) => {
      queued.set(next, cb);
      return next++;
    },
    cancel: (id) => void queued.delete(id),
  };
  const flush = (now: number) => {
    const due = Array.from(queued.values());
    queued.clear();
    for (const cb of due) cb(now);
  };
  return { env, flush, pending: () => queued.size };
}

describe("frame loop", () => {
  it("draws once per frame while active and requests nothing once inactive", () => {
    const frames = manualFrames();
    const drawn: number[] = [];
    const loop = createFrameLoop((now) => drawn.push(now), frames.env);
    expect(frames.pending()).toBe(0);
    loop.setActive(true);
    loop.setActive(true);
    expect(frames.pending()).toBe(1);
    frames.flush(16);
    frames.flush(32);
    expect(drawn).toEqual([16, 32]);
    loop.setActive(false);
    expect(frames.pending()).toBe(0);
    expect(loop.running()).toBe(false);
    frames.flush(48);
    expect(drawn).toEqual([16, 32]);
  });

  it("stops from inside a frame without asking for another", () => {
    const frames = manualFrames();
    const loop = createFrameLoop(() => loop.setActive(false), frames.env);
    loop.setActive(true);
    frames.flush(16);
    expect(frames.pending()).toBe(0);
  });
});
