// The receive buffer limits of "serialSettings" as the settings page edits them: whole numbers
// kept inside their ranges, stored as text like the other terminal controls.

import { mergeJsonRecord } from "./jsonRecord";

export type BufferLimitField = "bufferMaxFrames" | "bufferMaxChars";

export const BUFFER_LIMITS: Readonly<
  Record<BufferLimitField, { min: number; max: number; step: number }>
> = {
  bufferMaxFrames: { min: 100, max: 200000, step: 1 },
  bufferMaxChars: { min: 10000, max: 10000000, step: 1000 },
};

/** The stored text for an entry: clamped into range; null for an entry that is no number. */
export function limitText(
  field: BufferLimitField,
  entry: string,
): string | null {
  const n = Number(entry.trim());
  if (entry.trim() === "" || !Number.isFinite(n)) return null;
  const { min, max } = BUFFER_LIMITS[field];
  return String(Math.min(max, Math.max(min, Math.round(n))));
}

export function saveLimit(
  storage: Storage,
  field: BufferLimitField,
  text: string,
): void {
  mergeJsonRecord(storage, "serialSettings", { [field]: text });
}
