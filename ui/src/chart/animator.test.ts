import { describe, expect, it } from "vitest";
import { createWindowAnimator, type AnimatedWindow } from "./animator";
import type { FrameEnv } from "./frameEnv";
import { constrain, reachesEnd, sampleBounds } from "./windowMath";

/** A window like the store's over samples 0..9,999, and frames the test runs by hand. */
function setup(reducedMotion = false) {
  const bounds = sampleBounds([{ base: 0, end: 10_000 }]);
  const store = {
    start: 1_000,
    span: 500,
    navigationEpoch: 0,
    following: false,
    ranges: 0,
    constrain: (s: number, w: number) => constrain(bounds, s, w),
    range(s: number, w?: number) {
      const next = constrain(bounds, s, w ?? store.span);
      store.start = next.start;
      store.span = next.span;
      store.following = reachesEnd(bounds, next);
      store.ranges++;
    },
  };
  const queue = new Map<number, (t: number) => void>();
  let id = 0;
  let hidden = false;
  const env: FrameEnv = {
    now: () => 0,
    frame: (cb) => (queue.set(++id, cb), id),
    cancelFrame: (n) => void queue.delete(n),
    reducedMotion: () => reducedMotion,
    hidden: () => hidden,
  };
  const runFrame = (t: number) => {
    const pending = [...queue.values()];
    queue.clear();
    for (const cb of pending) cb(t);
  };
  const animator = createWindowAnimator(store as AnimatedWindow, env);
  return { store, animator, runFrame, hide: () => (hidden = true) };
}

describe("window animator", () => {
  it("widens the span by 1.25 per notch, at most 1.25^8, ending exactly on the target", () => {
    const { store, animator, runFrame } = setup();
    animator.zoom(1.25, 0.5, true);
    expect(animator.current()).toEqual({ start: 937.5, span: 625 });
    runFrame(70);
    expect(store.span).toBeGreaterThan(500);
    expect(store.span).toBeLessThan(625);
    runFrame(140);
    expect([store.start, store.span, animator.running]).toEqual([
      937.5,
      625,
      false,
    ]);

    animator.zoom(1.25 ** 8, 0, false);
    expect(store.span).toBeCloseTo(625 * 1.25 ** 8);
  });

  it("keeps the span between 20 and maxSpan, and ignores a zoom that changes nothing", () => {
    const { store, animator } = setup();
    animator.zoom(0.001, 0.5, false);
    expect(store.span).toBe(20);
    const before = store.ranges;
    animator.zoom(0.5, 0.5, false);
    expect(store.ranges).toBe(before);
    animator.zoom(1e9, 0.5, false);
    expect(store.span).toBe(20_000);
    animator.zoom(NaN, 0.5, false);
    animator.zoom(-1, 0.5, false);
    expect(store.span).toBe(20_000);
  });

  it("chains a second notch onto the first one's target", () => {
    const { animator } = setup();
    animator.zoom(0.8, 0, true);
    animator.zoom(0.8, 0, true);
    expect(animator.current().span).toBeCloseTo(320);
  });

  it("applies at once when reduced motion is asked for", () => {
    const { store, animator } = setup(true);
    animator.zoom(2, 1, true);
    expect([store.start, store.span, animator.running]).toEqual([
      500,
      1_000,
      false,
    ]);
  });

  it("stops when the navigation epoch changes or the document is hidden", () => {
    const a = setup();
    a.animator.zoom(2, 0.5, true);
    a.store.navigationEpoch++;
    a.runFrame(70);
    expect([a.store.span, a.animator.running]).toEqual([500, false]);

    const b = setup();
    b.animator.zoom(2, 0.5, true);
    b.hide();
    b.runFrame(70);
    expect(b.store.span).toBe(500);
  });

  it("pans without easing and re-follows at the end", () => {
    const { store, animator } = setup();
    animator.pan(10_000);
    expect([store.start, store.following]).toEqual([9_500, true]);
  });
});
