// A handle for end-to-end checks in the real page: draws the panel's current frame into a fresh
// canvas with a chosen way of filling trace bars, so the ways can be compared pixel by pixel.
// It only reads the store; nothing the user sees changes.

import { draw2d, type BarFill } from "./draw2d";
import type { DrawRecord } from "./drawRecord";

const NAME = "__quillonChart";

export function installChartProbe(current: () => DrawRecord): () => void {
  const probe = Object.freeze({
    /** "none" leaves the traces out. */
    draw(barFill: BarFill | "none"): HTMLCanvasElement {
      const canvas = document.createElement("canvas");
      const traces = barFill !== "none";
      draw2d(canvas, current(), traces, false, traces ? barFill : "auto");
      return canvas;
    },
  });
  Object.defineProperty(window, NAME, { value: probe, configurable: true });
  return () => {
    Reflect.deleteProperty(window, NAME);
  };
}
