// Builds the drawing record of one frame from the store, the preferences and the pointer.

import type { WaveSummary, WaveView } from "../core/contract";
import type { PreferenceRecord } from "../settings/preferenceRecord";
import type { ChartColors } from "./colors";
import type { ChartCursor, DrawRecord } from "./drawRecord";
import type { ValueRange } from "./windowMath";

export interface ChartFrameState {
  start: number;
  span: number;
  summary: WaveSummary;
  view: WaveView | null;
  cursor: ChartCursor | null;
  valueRange: ValueRange;
}

/** Where the pointer rests on the plot, in panel pixels, and the sample under it. */
export interface PointerSpot {
  x: number;
  y: number;
  sample: number;
}

export interface PanelSize {
  width: number;
  height: number;
  dpr: number;
}

export function chartRecord(
  state: ChartFrameState,
  preferences: Pick<
    PreferenceRecord,
    "readoutDecimals" | "majorGridOpacity" | "minorGridOpacity"
  >,
  size: PanelSize,
  colors: ChartColors,
  pointer: PointerSpot | null,
  status: string,
): DrawRecord {
  // While hovering, the line follows the pointer at once and the values catch up.
  const cursor = pointer
    ? { sample: Math.round(pointer.sample), values: state.cursor?.values ?? [] }
    : state.cursor;
  return {
    width: size.width,
    height: size.height,
    dpr: size.dpr,
    start: state.start,
    end: state.start + state.span - 1,
    min: state.valueRange.min,
    max: state.valueRange.max,
    summary: state.summary,
    view: state.view,
    cursor,
    cursorY: pointer ? pointer.y : null,
    readoutDecimals: preferences.readoutDecimals,
    majorGridOpacity: preferences.majorGridOpacity,
    minorGridOpacity: preferences.minorGridOpacity,
    colors,
    status,
  };
}
