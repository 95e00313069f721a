// The window animator: eased zooms and pans that end where `constrain` allows, one frame at a
// time through the store's `range`; a new navigation epoch or a hidden document stops it.

import { browserFrames, type FrameEnv } from "./frameEnv";
import { ANIMATION_MS, easeOut, interpolateWindow } from "./motion";
import type { SampleWindow } from "./windowMath";

export interface AnimatedWindow {
  readonly start: number;
  readonly span: number;
  readonly navigationEpoch: number;
  constrain(start: number, span: number): SampleWindow;
  range(start: number, span?: number): void;
}

export interface WindowAnimator {
  /** The running animation's target (same epoch), else the store's window. */
  current(): SampleWindow;
  animateTo(target: SampleWindow, smooth: boolean): void;
  zoom(factor: number, anchor: number, smooth: boolean): void;
  pan(delta: number): void;
  cancel(): void;
  readonly running: boolean;
}

interface Animation {
  from: SampleWindow;
  to: SampleWindow;
  startedAt: number;
  epoch: number;
  frameId: number;
}

export function createWindowAnimator(
  store: AnimatedWindow,
  env: FrameEnv = browserFrames,
): WindowAnimator {
  let anim: Animation | null = null;

  function cancel(): void {
    if (anim) env.cancelFrame(anim.frameId);
    anim = null;
  }

  function current(): SampleWindow {
    if (anim && anim.epoch === store.navigationEpoch) return { ...anim.to };
    return { start: store.start, span: store.span };
  }

  function animateTo(target: SampleWindow, smooth: boolean): void {
    const to = store.constrain(target.start, target.span);
    cancel();
    if (!smooth || env.reducedMotion()) {
      store.range(to.start, to.span);
      return;
    }
    const a: Animation = {
      from: { start: store.start, span: store.span },
      to,
      startedAt: env.now(),
      epoch: store.navigationEpoch,
      frameId: 0,
    };
    const step = (time: number) => {
      if (anim !== a) return;
      if (store.navigationEpoch !== a.epoch || env.hidden()) {
        anim = null;
        return;
      }
      const t = Math.min(1, Math.max(0, (time - a.startedAt) / ANIMATION_MS));
      const w = t >= 1 ? a.to : interpolateWindow(a.from, a.to, easeOut(t));
      store.range(w.start, w.span);
      if (t >= 1) anim = null;
      else a.frameId = env.frame(step);
    };
    anim = a;
    a.frameId = env.frame(step);
  }

  function zoom(factor: number, anchor: number, smooth: boolean): void {
    if (!Number.isFinite(factor) || factor <= 0) return;
    const cur = current();
    const span = store.constrain(cur.start, cur.span * factor).span;
    if (span === cur.span) return;
    const a = Math.min(1, Math.max(0, Number.isFinite(anchor) ? anchor : 0.5));
    animateTo({ start: cur.start + (cur.span - span) * a, span }, smooth);
  }

  function pan(delta: number): void {
    const cur = current();
    animateTo({ start: cur.start + delta, span: cur.span }, false);
  }

  return {
    current,
    animateTo,
    zoom,
    pan,
    cancel,
    get running() {
      return anim !== null;
    },
  };
}

const animators = new WeakMap<object, WindowAnimator>();

/** The one animator of a store, shared by the plot and the overview strip. */
export function windowAnimator(store: AnimatedWindow): WindowAnimator {
  let a = animators.get(store);
  if (!a) animators.set(store, (a = createWindowAnimator(store)));
  return a;
}
