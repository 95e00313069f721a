// The entries of the receive log: received frames (or pieces of them), echoed sends and system
// lines, in arrival order. Entries are plain records kept outside reactivity.

import { byteUtil } from "../../core/bytes";

export type Role = "rx" | "tx" | "sys";

export interface LineEntry {
  type: "tx" | "sys";
  ts: string;
  text: string;
}

export interface RxEntry {
  type: "rx";
  ts: string;
  /** Frame index; all pieces of one frame share it. */
  idx: number;
  /** A line break is shown after the frame. */
  breakAfter: boolean;
  /** Continues the frame of the previous rx entry. */
  continuation: boolean;
  /** The bytes, for an entry made in hexadecimal display; null otherwise. */
  data: Uint8Array | null;
  /** Decoded text and the bytes it came from, for an entry made as text. */
  text: string;
  raw: Uint8Array | null;
}

export type LogEntry = LineEntry | RxEntry;

function two(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

/** Local time as HH:MM:SS.mmm. */
export function clockText(date: Date): string {
  const ms = date.getMilliseconds();
  return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}.${ms < 10 ? "00" : ms < 100 ? "0" : ""}${ms}`;
}

export function displayText(entry: LogEntry): string {
  if (entry.type !== "rx") return entry.text;
  const body = entry.data ? byteUtil.toHex(entry.data) : entry.text;
  return entry.breakAfter ? `${body}\n` : body;
}

/** The bytes and characters an entry holds, for the log's weight limit. */
export function entryWeight(entry: LogEntry): number {
  if (entry.type !== "rx") return entry.text.length;
  return (
    (entry.data?.length ?? 0) + (entry.raw?.length ?? 0) + entry.text.length
  );
}

/** What an entry costs in the drawing budget. */
export function entrySize(entry: LogEntry): number {
  if (entry.type === "rx" && entry.data) return entry.data.length * 3 + 1;
  return entry.text.length;
}
