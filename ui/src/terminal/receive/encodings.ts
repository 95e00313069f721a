// The text encodings of the receive view and the decoding of received bytes with them.

import type { LogEntry } from "./logEntry";

export interface EncodingChoice {
  value: string;
  label: string;
}

export const ENCODINGS: readonly EncodingChoice[] = [
  { value: "utf-8", label: "UTF-8" },
  { value: "utf-16le", label: "UTF-16 LE" },
  { value: "utf-16be", label: "UTF-16 BE" },
  { value: "gbk", label: "GBK" },
  { value: "gb18030", label: "GB18030" },
  { value: "big5", label: "Big5" },
  { value: "shift_jis", label: "Shift_JIS" },
  { value: "euc-jp", label: "EUC-JP" },
  { value: "euc-kr", label: "EUC-KR" },
  { value: "iso-8859-1", label: "ISO-8859-1 (Latin-1)" },
  { value: "windows-1252", label: "Windows-1252" },
  { value: "ascii", label: "ASCII" },
];

export const DEFAULT_ENCODING = "utf-8";

export function encodingLabel(value: string): string {
  return ENCODINGS.find((e) => e.value === value)?.label ?? value.toUpperCase();
}

/** A non-fatal decoder for the label, or null when the label is not known. */
export function createDecoder(value: string): TextDecoder | null {
  try {
    return new TextDecoder(value, { fatal: false });
  } catch {
    return null;
  }
}

/** Decodes; should decoding throw, the byte values in decimal stand in for the text. */
export function decodeBytes(
  decoder: TextDecoder,
  bytes: Uint8Array,
  stream: boolean,
): string {
  try {
    return decoder.decode(bytes, { stream });
  } catch {
    return Array.from(bytes).join(",");
  }
}

/**
 * Decodes the text of every received entry that kept its bytes again, in log order. An entry
 * is decoded as part of a stream when the next received entry continues its frame, and the
 * last one when `openTail` says its frame is still open, so a character split across pieces
 * decodes whole. The decoder is left holding the open frame's undecoded bytes.
 */
export function redecodeEntries(
  entries: readonly LogEntry[],
  decoder: TextDecoder,
  openTail: boolean,
): void {
  let current = -1;
  for (let i = 0; i <= entries.length; i++) {
    const entry = i < entries.length ? entries[i] : null;
    if (entry && entry.type !== "rx") continue;
    if (current >= 0) {
      const prev = entries[current];
      if (prev.type === "rx" && prev.raw && !prev.data) {
        const stream = entry ? entry.continuation : openTail;
        prev.text = decodeBytes(decoder, prev.raw, stream);
      }
    }
    current = i;
  }
}
