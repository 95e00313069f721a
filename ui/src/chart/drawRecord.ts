// Everything one frame of the chart is drawn from; both drawers are pure functions of it.

import type { WaveSummary, WaveView } from "../core/contract";
import type { ChartColors } from "./colors";

export interface ChartCursor {
  sample: number;
  values: ReadonlyArray<number | null>;
}

export interface DrawRecord {
  /** Panel size in CSS pixels. */
  width: number;
  height: number;
  dpr: number;
  /** First and last visible sample (end = start + span - 1). */
  start: number;
  end: number;
  min: number;
  max: number;
  summary: WaveSummary;
  view: WaveView | null;
  cursor: ChartCursor | null;
  cursorY: number | null;
  readoutDecimals: number;
  /** Percent. */
  majorGridOpacity: number;
  minorGridOpacity: number;
  colors: ChartColors;
  status: string;
}

/** The vertical read-out box left of the plot, shown by the panel as an HTML element. */
export interface YReadout {
  text: string;
  x: number;
  y: number;
  width: number;
}
