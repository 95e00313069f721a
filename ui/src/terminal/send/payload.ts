// Turning the send field's text into the bytes to write, and the echo text of a send.

import { byteUtil } from "../../core/bytes";
import { computeChecksum } from "./checksum";

export const NEWLINE_TYPES = ["crlf", "lf", "cr"] as const;
export type NewlineType = (typeof NEWLINE_TYPES)[number];

export interface PayloadOptions {
  hexMode: boolean;
  addChecksum: boolean;
  checksumType: string;
  appendNewline: boolean;
  newlineType: string;
}

export interface Payload {
  /** The bytes to write. */
  data: Uint8Array;
  /** The trimmed text they came from. */
  input: string;
  hexMode: boolean;
}

function lineEnding(type: string): number[] {
  if (type === "lf") return [10];
  if (type === "cr") return [13];
  return [13, 10];
}

/** The bytes followed by the chosen line ending; an unknown type gives CR LF. */
export function appendLineEnding(
  bytes: Uint8Array,
  newlineType: string,
): Uint8Array {
  return byteUtil.concat([bytes, lineEnding(newlineType)]);
}

/**
 * The payload of a text, or null when the trimmed text is empty. Text is sent as UTF-8 with
 * no escape processing; malformed hexadecimal throws the HEX format error.
 */
export function buildPayload(
  text: string,
  options: PayloadOptions,
): Payload | null {
  const input = text.trim();
  if (!input) return null;
  let data = options.hexMode
    ? byteUtil.fromHex(input)
    : byteUtil.fromUtf8(input);
  if (options.addChecksum)
    data = byteUtil.concat([
      data,
      [computeChecksum(data, options.checksumType)],
    ]);
  if (options.appendNewline) data = appendLineEnding(data, options.newlineType);
  return { data, input, hexMode: options.hexMode };
}

/** What an echo line shows of a payload: the bytes in hexadecimal mode, else the typed text. */
export function echoText(payload: Payload): string {
  return payload.hexMode ? byteUtil.toHex(payload.data) : payload.input;
}

/**
 * The send field's text after "Hex send" is switched, or null to leave it unchanged (blank
 * text, malformed hexadecimal, or bytes that are not valid UTF-8).
 */
export function convertSendText(text: string, toHex: boolean): string | null {
  if (!text.trim()) return null;
  if (toHex) return byteUtil.toHex(byteUtil.fromUtf8(text)).trim();
  try {
    const bytes = byteUtil.fromHex(text);
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}
