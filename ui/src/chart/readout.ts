// Texts of the hover read-out and the status badge.

import { formatValue } from "./format";

export interface Readout {
  name: string;
  color: string;
  value: number | null;
  index: number;
}

export const READOUT_LINES = 6;

/** The selected channel first, the rest in index order. */
export function orderReadouts(
  readouts: readonly Readout[],
  selected: number,
): Readout[] {
  const first = readouts.filter((r) => r.index === selected);
  return [...first, ...readouts.filter((r) => r.index !== selected)];
}

/** The status-bar form: "sample · name value  name value". */
export function statusReadout(
  sample: number,
  readouts: readonly Readout[],
  decimals: number,
): string {
  const parts = readouts.map(
    (r) => `${r.name} ${formatValue(r.value, decimals)}`,
  );
  return `${sample} · ${parts.join("  ")}`;
}

export type StatusKey =
  "chart.indicator.pause" | "chart.indicator.live" | "chart.fitAll" | "";

export function statusKey(
  paused: boolean,
  following: boolean,
  fitting: boolean,
): StatusKey {
  if (paused) return "chart.indicator.pause";
  if (following) return "chart.indicator.live";
  if (fitting) return "chart.fitAll";
  return "";
}
