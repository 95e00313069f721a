// The core's waveform records as the chart uses them: the empty summary, shape checks of
// answers, and the read-out rows of the visible channels.

import type { WaveSummary, WaveView } from "../core/contract";
import type { ChartCursor } from "./drawRecord";
import type { Readout } from "./readout";

export function emptySummary(): WaveSummary {
  return {
    generation: 0,
    revision: 0,
    protocol: "auto",
    detected: null,
    paused: false,
    channels: [],
  };
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null;

function checked<T>(value: T, valid: boolean, what: string): T {
  if (!valid) throw new Error(`malformed ${what} answer`);
  return value;
}

export const summaryOf = (s: WaveSummary): WaveSummary =>
  checked(s, isObject(s) && Array.isArray(s.channels), "wave_summary");

export const viewOf = (v: WaveView): WaveView =>
  checked(v, isObject(v) && Array.isArray(v.traces), "wave_view");

export function readoutsOf(
  summary: WaveSummary,
  cursor: ChartCursor | null,
): Readout[] {
  return summary.channels.flatMap((c, index) =>
    c.visible
      ? [
          {
            name: c.name,
            color: c.color,
            value: cursor?.values[index] ?? null,
            index,
          },
        ]
      : [],
  );
}
