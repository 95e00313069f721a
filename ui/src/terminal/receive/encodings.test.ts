import { describe, expect, it } from "vitest";
import {
  createDecoder,
  decodeBytes,
  ENCODINGS,
  encodingLabel,
  redecodeEntries,
} from "./encodings";
import type { LogEntry, RxEntry } from "./logEntry";

const utf8 = (text: string) => new TextEncoder().encode(text);
// "中文" in GBK.
const GBK = Uint8Array.of(0xd6, 0xd0, 0xce, 0xc4);

function piece(raw: Uint8Array, continuation: boolean): RxEntry {
  return {
    type: "rx",
    ts: "",
    idx: 1,
    breakAfter: false,
    continuation,
    data: null,
    text: "?",
    raw,
  };
}

describe("encodings", () => {
  it("knows all twelve values, with labels", () => {
    expect(ENCODINGS).toHaveLength(12);
    for (const e of ENCODINGS) expect(createDecoder(e.value)).not.toBeNull();
    expect(encodingLabel("iso-8859-1")).toBe("ISO-8859-1 (Latin-1)");
    expect(encodingLabel("koi8-r")).toBe("KOI8-R");
  });

  it("refuses a label the decoder does not know", () => {
    expect(createDecoder("klingon")).toBeNull();
  });

  it.each([
    ["gbk", GBK, "中文"],
    ["gb18030", GBK, "中文"],
    ["utf-8", GBK, "\ufffd\ufffd\ufffd\ufffd"],
    ["utf-16le", Uint8Array.of(0x41, 0, 0x42, 0), "AB"],
    ["utf-16be", Uint8Array.of(0, 0x41), "A"],
    ["ascii", Uint8Array.of(0x41, 0xe9), "Aé"],
    ["iso-8859-1", Uint8Array.of(0xe9), "é"],
    ["shift_jis", Uint8Array.of(0x82, 0xa0), "あ"],
  ])("decodes %s", (value, bytes, text) => {
    expect(decodeBytes(createDecoder(value)!, bytes, false)).toBe(text);
  });

  it("shows the byte values when decoding throws", () => {
    const broken = {
      decode: () => {
        throw new Error("x");
      },
    } as unknown as TextDecoder;
    expect(decodeBytes(broken, Uint8Array.of(1, 200), false)).toBe("1,200");
  });

  it("re-decodes a character split across two pieces whole, in either direction", () => {
    const zhong = utf8("中!");
    const entries: LogEntry[] = [
      piece(zhong.subarray(0, 1), false),
      { type: "sys", ts: "", text: "between\n" },
      piece(zhong.subarray(1), true),
      piece(GBK, false),
    ];
    redecodeEntries(entries, createDecoder("gbk")!, false);
    expect(entries[3]).toMatchObject({ text: "中文" });
    redecodeEntries(entries, createDecoder("utf-8")!, false);
    expect(entries.map((e) => e.text)).toEqual([
      "",
      "between\n",
      "中!",
      "\ufffd\ufffd\ufffd\ufffd",
    ]);
  });

  it("leaves the open frame's last piece streaming, and hex entries alone", () => {
    const hex: RxEntry = {
      ...piece(GBK, false),
      data: GBK,
      raw: null,
      text: "",
    };
    const open = piece(utf8("中").subarray(0, 2), false);
    const decoder = createDecoder("utf-8")!;
    redecodeEntries([hex, open], decoder, true);
    expect([hex.text, open.text]).toEqual(["", ""]);
    expect(decoder.decode(utf8("中").subarray(2))).toBe("中");
  });
});
