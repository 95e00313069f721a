import { describe, expect, it } from "vitest";
import { decodeBase64, decodeBase64Table } from "./base64";

// The reference: the runtime's own decoder, byte by byte.
const reference = (text: string) =>
  Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
const encode = (bytes: Uint8Array) =>
  btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(""));

describe.each([
  ["table", decodeBase64Table],
  ["chosen", decodeBase64],
])("base64 decoding (%s)", (_, decode) => {
  it.each([
    ["", []],
    ["Zg==", [102]],
    ["Zm8=", [102, 111]],
    ["Zm9v", [102, 111, 111]],
    ["AAkKY2T/", [0, 9, 10, 99, 100, 255]],
  ])("%s", (text, bytes) => {
    expect(Array.from(decode(text))).toEqual(bytes);
  });

  it("matches the reference for random bytes of every length", () => {
    let seed = 7;
    const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
    for (let length = 0; length < 600; length++) {
      const bytes = Uint8Array.from({ length }, random);
      const text = encode(bytes);
      expect(decode(text)).toEqual(reference(text));
      expect(decode(text)).toEqual(bytes);
    }
  });

  it.each(["Zg=", "Zm9v!A==", "Zm-v", "Zg\u00e9="])("refuses %s", (text) => {
    expect(() => decode(text)).toThrow();
  });
});
