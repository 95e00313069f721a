// Wheel events as zoom factors: notched wheels step by 1.25, touchpads and smooth wheels glide.

export interface WheelInput {
  deltaY: number;
  deltaMode: number;
  ctrlKey: boolean;
  /** The legacy per-notch delta (multiples of 120 on notched wheels), when the engine gives one. */
  wheelDeltaY?: number;
}

export const DOM_DELTA_LINE = 1;
const NOTCH = 120;

/** A touchpad pinch arrives as a wheel event with a Ctrl flag that no held key explains. */
export function isPinch(e: WheelInput, ctrlHeld: boolean): boolean {
  return e.ctrlKey && !ctrlHeld;
}

export function isNotched(e: WheelInput, ctrlHeld: boolean): boolean {
  if (isPinch(e, ctrlHeld)) return false;
  if (e.deltaMode !== 0) return true;
  const w = Math.abs(e.wheelDeltaY ?? 0);
  return w >= 119 && Math.abs(w - NOTCH * Math.round(w / NOTCH)) <= 0.02;
}

export interface WheelStep {
  factor: number;
  /** Notched steps are animated; smooth ones apply at once. */
  notched: boolean;
}

export function wheelStep(e: WheelInput, ctrlHeld: boolean): WheelStep {
  if (!Number.isFinite(e.deltaY) || e.deltaY === 0)
    return { factor: 1, notched: false };
  if (isNotched(e, ctrlHeld)) {
    const steps = Math.max(
      1,
      e.deltaMode === DOM_DELTA_LINE
        ? Math.round(Math.abs(e.deltaY) / 3)
        : Math.round(Math.abs(e.wheelDeltaY ?? 0) / NOTCH),
    );
    return {
      factor: 1.25 ** (Math.sign(e.deltaY) * Math.min(8, steps)),
      notched: true,
    };
  }
  const x = Math.min(1, Math.max(-1, e.deltaY * 0.002));
  return { factor: Math.exp(x), notched: false };
}

export interface PlotWheelInput extends WheelInput {
  deltaX: number;
  shiftKey: boolean;
  metaKey: boolean;
}

export type WheelAction =
  | { kind: "scaleY"; factor: number }
  | { kind: "zoom"; factor: number; notched: boolean }
  | { kind: "pan"; pixels: number }
  | { kind: "none" };

/** What a wheel event over the plot does: Shift scales values, Ctrl/Cmd (or the preference) zooms, a sideways delta pans. */
export function plotWheelAction(
  e: PlotWheelInput,
  ctrlHeld: boolean,
  wheelZoom: boolean,
): WheelAction {
  const step = wheelStep(e, ctrlHeld);
  if (e.shiftKey && e.deltaY !== 0)
    return { kind: "scaleY", factor: step.factor };
  if (
    e.ctrlKey ||
    e.metaKey ||
    (wheelZoom && Math.abs(e.deltaY) >= Math.abs(e.deltaX))
  )
    return step.factor === 1
      ? { kind: "none" }
      : { kind: "zoom", factor: step.factor, notched: step.notched };
  if (e.deltaX !== 0)
    return {
      kind: "pan",
      pixels: e.deltaX * (e.deltaMode === DOM_DELTA_LINE ? 16 : 1),
    };
  return { kind: "none" };
}
