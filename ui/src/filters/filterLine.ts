// What a filter view shows of one log entry, and the small counters text.

import { byteUtil } from "../core/bytes";
import type { LogEntry } from "../terminal/receive/logEntry";

function withoutOneBreak(text: string): string {
  if (text.endsWith("\r\n")) return text.slice(0, -2);
  return text.endsWith("\n") ? text.slice(0, -1) : text;
}

/**
 * The entry's text in a filter view: hexadecimal or text, a break after a frame that asks for
 * one, the time in front when timestamps are on (not for a piece that continues a frame); echo
 * and system lines lose one trailing line break, as they sit on a line of their own.
 */
export function filterLineText(entry: LogEntry, showTs: boolean): string {
  let body: string;
  if (entry.type === "rx") {
    body = entry.data ? byteUtil.toHex(entry.data) : entry.text;
    if (entry.breakAfter) body += "\n";
  } else body = withoutOneBreak(entry.text);
  const stamped =
    showTs && entry.ts !== "" && !(entry.type === "rx" && entry.continuation);
  return stamped && body !== "" ? `[${entry.ts}] ${body}` : body;
}

/** "shown/total" with a highlighter, with " …" while a rebuild runs; empty without. */
export function counterText(
  highlighting: boolean,
  shown: number,
  total: number,
  rebuilding: boolean,
): string {
  if (!highlighting) return "";
  return `${shown}/${total}${rebuilding ? " …" : ""}`;
}

/** The newest `max` characters of `text`. */
export function keepNewest(text: string, max: number): string {
  return text.length > max ? text.slice(text.length - max) : text;
}
