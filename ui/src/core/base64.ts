// Base64 text (standard alphabet, padded) to bytes: the form in which the core carries the byte
// arrays of its hot events. Uses the engine's own decoder where it has one.

const ALPHABET =
  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const VALUES = (() => {
  const values = new Int16Array(128).fill(-1);
  for (let i = 0; i < ALPHABET.length; i++) values[ALPHABET.charCodeAt(i)] = i;
  return values;
})();

function malformed(): never {
  throw new Error("malformed base64 text");
}

/** The portable decoder: four characters to three bytes through a table. */
export function decodeBase64Table(text: string): Uint8Array {
  if (text.length % 4 !== 0) malformed();
  const padding = text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0;
  const out = new Uint8Array((text.length / 4) * 3 - padding);
  const digit = (i: number): number => {
    const c = text.charCodeAt(i);
    const v = c < 128 ? VALUES[c] : -1;
    if (v < 0) malformed();
    return v;
  };
  const whole = text.length - (padding > 0 ? 4 : 0);
  let o = 0;
  for (let i = 0; i < whole; i += 4) {
    const v =
      (digit(i) << 18) |
      (digit(i + 1) << 12) |
      (digit(i + 2) << 6) |
      digit(i + 3);
    out[o++] = v >> 16;
    out[o++] = (v >> 8) & 255;
    out[o++] = v & 255;
  }
  if (padding > 0) {
    const i = whole;
    let v = (digit(i) << 18) | (digit(i + 1) << 12);
    if (padding === 1) v |= digit(i + 2) << 6;
    else if (text.charCodeAt(i + 2) !== 61) malformed();
    out[o++] = v >> 16;
    if (padding === 1) out[o++] = (v >> 8) & 255;
  }
  return out;
}

type NativeDecoder = (text: string) => Uint8Array;

const native = (Uint8Array as unknown as { fromBase64?: NativeDecoder })
  .fromBase64;

/** Bytes of `text`; throws on text that is not padded standard base64. */
export const decodeBase64: NativeDecoder =
  typeof native === "function"
    ? (text) => native.call(Uint8Array, text)
    : decodeBase64Table;
