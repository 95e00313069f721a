// The stream panel's stored view state ("serial.stream"): open, height and view mode.

import { readJsonRecord } from "../settings/jsonRecord";

export const STREAM_KEY = "serial.stream";
export const DEFAULT_HEIGHT = 220;

export interface StreamRecord {
  open: boolean;
  height: number;
  parse: boolean;
}

export function readStreamRecord(storage: Storage): StreamRecord {
  const r = readJsonRecord(storage, STREAM_KEY);
  return {
    open: r.open === true,
    height:
      typeof r.height === "number" && Number.isFinite(r.height)
        ? r.height
        : DEFAULT_HEIGHT,
    parse: r.parse !== false,
  };
}

export function writeStreamRecord(
  storage: Storage,
  record: StreamRecord,
): void {
  try {
    storage.setItem(STREAM_KEY, JSON.stringify(record));
  } catch (e) {
    console.error("[stream] saving the panel state failed:", e);
  }
}
