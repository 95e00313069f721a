import { describe, expect, it } from "vitest";
import {
  appendLineEnding,
  buildPayload,
  convertSendText,
  echoText,
  type PayloadOptions,
} from "./payload";

const HEX_ERROR = "HEX 格式错误：请输入两位一组的十六进制字节（如 AA 55）";

const plain: PayloadOptions = {
  hexMode: false,
  addChecksum: false,
  checksumType: "sum",
  appendNewline: false,
  newlineType: "crlf",
};

const bytesOf = (text: string, options: Partial<PayloadOptions> = {}) =>
  Array.from(buildPayload(text, { ...plain, ...options })?.data ?? []);

describe("buildPayload", () => {
  it.each([
    ["aa55", [0xaa, 0x55]],
    ["AA 55", [0xaa, 0x55]],
    ["  aA\n55\t0f ", [0xaa, 0x55, 0x0f]],
  ])("reads hexadecimal input %j", (text, expected) => {
    expect(bytesOf(text, { hexMode: true })).toEqual(expected);
  });

  it.each(["A 55", "AAG5", "0x55"])(
    "refuses malformed hexadecimal %j with the HEX message",
    (text) => {
      expect(() => buildPayload(text, { ...plain, hexMode: true })).toThrow(
        HEX_ERROR,
      );
    },
  );

  it.each(["", "   ", "\n\t"])("gives no payload for blank text %j", (text) => {
    expect(buildPayload(text, { ...plain, appendNewline: true })).toBeNull();
    expect(buildPayload(text, { ...plain, hexMode: true })).toBeNull();
  });

  it("sends text as trimmed UTF-8 without escape processing", () => {
    expect(bytesOf("  a\\n  ")).toEqual([0x61, 0x5c, 0x6e]);
    expect(bytesOf("é€")).toEqual([0xc3, 0xa9, 0xe2, 0x82, 0xac]);
  });

  it("appends the checksum over the bytes and then the line ending", () => {
    const options = { addChecksum: true, appendNewline: true };
    expect(bytesOf("abc", options)).toEqual([0x61, 0x62, 0x63, 0x26, 13, 10]);
    expect(bytesOf("abc", { ...options, checksumType: "crc8" })).toEqual([
      0x61, 0x62, 0x63, 0x5f, 13, 10,
    ]);
    expect(
      bytesOf("AA 55", { ...options, hexMode: true, checksumType: "xor" }),
    ).toEqual([0xaa, 0x55, 0xff, 13, 10]);
  });

  it("keeps the trimmed text and the mode for the echo", () => {
    const text = buildPayload(" abc ", { ...plain, addChecksum: true })!;
    expect(text.input).toBe("abc");
    expect(echoText(text)).toBe("abc");
    const hex = buildPayload("aa55", {
      ...plain,
      hexMode: true,
      appendNewline: true,
      newlineType: "lf",
    })!;
    expect(echoText(hex)).toBe("AA 55 0A ");
  });
});

describe("appendLineEnding", () => {
  it.each([
    ["crlf", [1, 13, 10]],
    ["lf", [1, 10]],
    ["cr", [1, 13]],
    ["other", [1, 13, 10]],
  ])("%s", (type, expected) => {
    expect(Array.from(appendLineEnding(Uint8Array.of(1), type))).toEqual(
      expected,
    );
  });
});

describe("convertSendText", () => {
  it.each([
    ["abc", true, "61 62 63"],
    ["é\n", true, "C3 A9 0A"],
    ["61 62 63", false, "abc"],
    ["c3a9", false, "é"],
  ])("%j to hexadecimal %s gives %j", (text, toHex, expected) => {
    expect(convertSendText(text, toHex)).toBe(expected);
  });

  it.each([
    ["   ", true],
    ["", false],
    ["A 55", false],
    ["FF FE", false],
    ["C3", false],
  ])("leaves %j unchanged (to hexadecimal %s)", (text, toHex) => {
    expect(convertSendText(text, toHex)).toBeNull();
  });
});
