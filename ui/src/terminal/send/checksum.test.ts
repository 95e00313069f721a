import { describe, expect, it } from "vitest";
import { computeChecksum } from "./checksum";

const ascii = (text: string) => Array.from(new TextEncoder().encode(text));

describe("computeChecksum", () => {
  it.each([
    ["123456789", "crc8", 0xf4],
    ["123456789", "sum", 0xdd],
    ["123456789", "xor", 0x31],
    ["abc", "sum", 0x26],
    ["abc", "xor", 0x60],
    ["abc", "crc8", 0x5f],
    ["", "sum", 0],
    ["", "crc8", 0],
    ["abc", "md5", 0],
  ])("%j with %s gives %i", (text, kind, expected) => {
    expect(computeChecksum(ascii(text), kind)).toBe(expected);
  });

  it.each([
    [[0xff, 0xff], "sum", 0xfe],
    [[0xff], "crc8", 0xf3],
    [[0x80, 0x80], "xor", 0],
  ])("%j with %s wraps to one byte: %i", (bytes, kind, expected) => {
    expect(computeChecksum(bytes, kind)).toBe(expected);
  });
});
