// Where grid lines, tick labels, the cursor's sample badge and the vertical read-out go, and
// which labels give way to the badges. Pure: text widths come from `measure`.

import type { DrawRecord, YReadout } from "./drawRecord";
import { formatValue } from "./format";
import { plotMapping, plotRect, type Rect } from "./geometry";
import { axisTicks } from "./ticks";

export const BADGE_FONT =
  '600 11px "Cascadia Code", Consolas, system-ui, sans-serif';
export const LABEL_FONT = "500 12px system-ui, sans-serif";
export const BADGE_HEIGHT = 18;
const LABEL_HALF_HEIGHT = 7;

export type Measure = (text: string, font: string) => number;

export interface Box {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface SampleLine {
  x: number;
  label: string;
  /** Label centre, kept clear of the canvas edges; null when the label gives way. */
  labelX: number | null;
}

export interface ValueLine {
  y: number;
  label: string;
  /** Label's vertical centre; null when the label gives way. */
  labelY: number | null;
  zero: boolean;
}

export interface AxisLayout {
  plot: Rect;
  minorX: number[];
  minorY: number[];
  majorX: SampleLine[];
  majorY: ValueLine[];
  cursorX: number | null;
  badge: Box | null;
  readout: YReadout | null;
}

const clamp = (v: number, lo: number, hi: number) =>
  Math.min(hi, Math.max(lo, v));

function sampleBadge(
  r: DrawRecord,
  plot: Rect,
  x: number,
  measure: Measure,
): Box | null {
  if (!r.cursor || r.cursor.sample < r.start || r.cursor.sample > r.end)
    return null;
  const text = String(Math.round(r.cursor.sample));
  const width = Math.max(28, measure(text, BADGE_FONT) + 12);
  return {
    text,
    x: clamp(x - width / 2, plot.left, plot.left + plot.width - width),
    y: plot.top + plot.height + 10,
    width,
    height: BADGE_HEIGHT,
  };
}

function valueReadout(
  r: DrawRecord,
  plot: Rect,
  measure: Measure,
): YReadout | null {
  const y = r.cursorY;
  if (y === null || y < plot.top || y > plot.top + plot.height) return null;
  const value =
    r.max - ((y - plot.top) / Math.max(1, plot.height)) * (r.max - r.min);
  const text = formatValue(value, r.readoutDecimals);
  const width = Math.max(32, measure(text, BADGE_FONT) + 8);
  return {
    text,
    x: plot.left - 8 - width,
    y: clamp(
      y - BADGE_HEIGHT / 2,
      plot.top,
      plot.top + plot.height - BADGE_HEIGHT,
    ),
    width,
  };
}

export function axisLayout(
  r: DrawRecord,
  exportMode: boolean,
  measure: Measure,
): AxisLayout {
  const plot = plotRect(r.width, r.height);
  const map = plotMapping(plot, r.start, r.end, r.min, r.max);
  const xTicks = axisTicks(r.start, r.end, plot.width, true);
  const yTicks = axisTicks(r.min, r.max, plot.height, false);
  const xOf = (ratio: number) => plot.left + ratio * plot.width;
  const yOf = (ratio: number) => plot.top + (1 - ratio) * plot.height;

  const cursorX = r.cursor ? map.x(r.cursor.sample) : null;
  const live = r.cursor !== null && !exportMode;
  const badge =
    live && cursorX !== null ? sampleBadge(r, plot, cursorX, measure) : null;
  const readout = live ? valueReadout(r, plot, measure) : null;

  const majorX = xTicks.major.map((t): SampleLine => {
    const x = xOf(t.ratio);
    const half = measure(t.label, LABEL_FONT) / 2;
    const labelX = clamp(x, 8 + half, r.width - 8 - half);
    const hidden =
      badge !== null &&
      labelX + half >= badge.x - 4 &&
      labelX - half <= badge.x + badge.width + 4;
    return { x, label: t.label, labelX: hidden ? null : labelX };
  });
  const majorY = yTicks.major.map((t): ValueLine => {
    const y = yOf(t.ratio);
    const labelY = Math.max(LABEL_HALF_HEIGHT, y);
    const hidden =
      readout !== null &&
      labelY + LABEL_HALF_HEIGHT >= readout.y - 2 &&
      labelY - LABEL_HALF_HEIGHT <= readout.y + BADGE_HEIGHT + 2;
    return {
      y,
      label: t.label,
      labelY: hidden ? null : labelY,
      zero: t.value === 0,
    };
  });

  return {
    plot,
    minorX: xTicks.minor.map(xOf),
    minorY: yTicks.minor.map(yOf),
    majorX,
    majorY,
    cursorX,
    badge,
    readout,
  };
}
