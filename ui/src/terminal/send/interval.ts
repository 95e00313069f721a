// The auto-send interval field: whole milliseconds within what the core's timer accepts.

export const MIN_INTERVAL_MS = 1;
export const MAX_INTERVAL_MS = 3_600_000;
export const DEFAULT_INTERVAL_MS = 1000;

/** The field's value as an integer clamped to 1…3600000; 1000 when it is not a number. */
export function normalizeInterval(field: string): number {
  const trimmed = field.trim();
  const value = trimmed ? Number(trimmed) : NaN;
  if (Number.isNaN(value)) return DEFAULT_INTERVAL_MS;
  return Math.min(
    MAX_INTERVAL_MS,
    Math.max(MIN_INTERVAL_MS, Math.trunc(value)),
  );
}
