// Easing and gliding: the window animation's path and the inertial pan after a fast drag.

import type { SampleWindow } from "./windowMath";

export const ANIMATION_MS = 140;
export const GLIDE_TIME_CONSTANT_MS = 280;
export const GLIDE_MIN_START = 0.5;
export const GLIDE_STOP = 0.02;
const VELOCITY_WINDOW_MS = 100;

export const easeOut = (t: number): number => 1 - (1 - t) ** 3;

/**
 * The window at progress `e` (0..1). A pure pan moves linearly; a zoom changes the span
 * geometrically and keeps the zoom's fixed point in place.
 */
export function interpolateWindow(
  from: SampleWindow,
  to: SampleWindow,
  e: number,
): SampleWindow {
  if (Math.abs(to.span - from.span) < 1e-5)
    return { start: from.start + (to.start - from.start) * e, span: to.span };
  const span = from.span * (to.span / from.span) ** e;
  const r = (to.start - from.start) / (from.span - to.span);
  return { start: from.start + (from.span - span) * r, span };
}

export interface TimedPosition {
  x: number;
  t: number;
}

/** px/ms between the first and last positions of the last 100 ms before `now`. */
export function releaseVelocity(
  track: readonly TimedPosition[],
  now: number,
): number {
  const recent = track.filter((p) => now - p.t <= VELOCITY_WINDOW_MS);
  if (recent.length < 2) return 0;
  const first = recent[0];
  const last = recent[recent.length - 1];
  const dt = last.t - first.t;
  return dt > 0 ? (last.x - first.x) / dt : 0;
}

export interface GlideStep {
  /** Samples to add to the window's start. */
  shift: number;
  velocity: number;
}

export function glideStep(
  velocity: number,
  dtMs: number,
  span: number,
  plotWidth: number,
): GlideStep {
  const decay = Math.exp(-dtMs / GLIDE_TIME_CONSTANT_MS);
  return {
    shift:
      (-velocity * GLIDE_TIME_CONSTANT_MS * (1 - decay) * (span - 1)) /
      Math.max(1, plotWidth),
    velocity: velocity * decay,
  };
}
