import { describe, expect, it } from "vitest";
import { byteUtil } from "./bytes";

const HEX_ERROR = "HEX 格式错误：请输入两位一组的十六进制字节（如 AA 55）";

describe("byteUtil", () => {
  it.each([
    [[], "", ""],
    [[0xaa, 0x55, 0x0], "AA 55 00 ", "aa5500"],
    [[0xff], "FF ", "ff"],
  ])("formats %j", (bytes, hex, compact) => {
    expect(byteUtil.toHex(bytes)).toBe(hex);
    expect(byteUtil.toHexCompact(bytes)).toBe(compact);
  });

  it.each([
    ["", []],
    ["AA 55", [0xaa, 0x55]],
    [" a\tA\n5 5 ", [0xaa, 0x55]],
    ["0d0A", [0x0d, 0x0a]],
  ])("parses hex %j", (text, bytes) => {
    expect(Array.from(byteUtil.fromHex(text))).toEqual(bytes);
  });

  it.each(["A", "AA 5", "GG", "0x10"])("refuses hex %j", (text) => {
    expect(() => byteUtil.fromHex(text)).toThrow(HEX_ERROR);
  });

  it("round-trips UTF-8 and replaces invalid sequences", () => {
    expect(Array.from(byteUtil.fromUtf8("é"))).toEqual([0xc3, 0xa9]);
    expect(byteUtil.toUtf8([0xe4, 0xbd, 0xa0])).toBe("你");
    expect(byteUtil.toUtf8([0x61, 0xff])).toBe("a\ufffd");
  });

  it("joins byte arrays, skipping missing ones", () => {
    expect(
      Array.from(
        byteUtil.concat([[1], null, new Uint8Array([2, 3]), undefined]),
      ),
    ).toEqual([1, 2, 3]);
  });
});
