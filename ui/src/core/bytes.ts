// Byte helpers shared by the terminal views.

const HEX_ERROR = "HEX 格式错误：请输入两位一组的十六进制字节（如 AA 55）";

/** Malformed hexadecimal; shown through its catalog key in the current language. */
export class HexFormatError extends Error {
  readonly messageKey = "error.hexFormat";
  constructor() {
    super(HEX_ERROR);
    this.name = "HexFormatError";
  }
}

function hexPair(byte: number): string {
  return byte.toString(16).padStart(2, "0");
}

/** "00 " … "FF ": a saved log in hexadecimal can hold tens of millions of bytes. */
const HEX_SPACED = Array.from(
  { length: 256 },
  (_, b) => `${hexPair(b).toUpperCase()} `,
);

export const byteUtil = {
  /** Upper-case pairs, each followed by one space ("AA 55 "). */
  toHex(bytes: ArrayLike<number>): string {
    let out = "";
    for (let i = 0; i < bytes.length; i++) out += HEX_SPACED[bytes[i] & 0xff];
    return out;
  },

  /** Lower-case pairs without separators ("aa55"). */
  toHexCompact(bytes: ArrayLike<number>): string {
    let out = "";
    for (let i = 0; i < bytes.length; i++) out += hexPair(bytes[i] & 0xff);
    return out;
  },

  /** Parses pairs of hexadecimal digits; white space anywhere is ignored. */
  fromHex(text: string): Uint8Array {
    const digits = text.replace(/\s+/g, "");
    if (digits.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(digits))
      throw new HexFormatError();
    const out = new Uint8Array(digits.length / 2);
    for (let i = 0; i < out.length; i++)
      out[i] = parseInt(digits.slice(i * 2, i * 2 + 2), 16);
    return out;
  },

  fromUtf8(text: string): Uint8Array {
    return new TextEncoder().encode(text);
  },

  /** Decodes UTF-8, invalid sequences becoming U+FFFD; empty text when decoding fails. */
  toUtf8(bytes: ArrayLike<number> | ArrayBuffer): string {
    try {
      const view =
        bytes instanceof ArrayBuffer
          ? new Uint8Array(bytes)
          : Uint8Array.from(bytes);
      return new TextDecoder("utf-8", { fatal: false }).decode(view);
    } catch {
      return "";
    }
  },

  /** Joins byte arrays, skipping missing ones. */
  concat(
    parts: ReadonlyArray<ArrayLike<number> | null | undefined>,
  ): Uint8Array {
    let total = 0;
    for (const part of parts) if (part) total += part.length;
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      if (!part) continue;
      out.set(part, at);
      at += part.length;
    }
    return out;
  },
};
