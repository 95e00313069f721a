import { describe, expect, it } from "vitest";
import {
  buildFrameRule,
  clampTimeout,
  framingKey,
  frameModeOf,
  numberField,
  type RuleFields,
} from "./frameRule";

const custom = (patch: Partial<RuleFields>): RuleFields => ({
  autoFrame: true,
  frameMode: "custom",
  frameKind: "delimiter",
  frameHead: "",
  frameTail: "0D 0A",
  frameLength: "8",
  lenOffset: "2",
  lenType: "u8",
  lenAdjust: "0",
  ...patch,
});

describe("rule building", () => {
  it.each([
    ["Idle mode", { frameMode: "timeout" as const }, { kind: "timeout" }],
    ["automatic framing off", { autoFrame: false }, { kind: "timeout" }],
    [
      "the default head/tail",
      {},
      { kind: "delimiter", head: [], tail: [0x0d, 0x0a] },
    ],
    [
      "head only, lower case and spaced",
      { frameHead: " aa 55 ", frameTail: "" },
      { kind: "delimiter", head: [0xaa, 0x55], tail: [] },
    ],
    [
      "any other kind is head/tail",
      { frameKind: "bogus", frameHead: "AA" },
      { kind: "delimiter", head: [0xaa], tail: [0x0d, 0x0a] },
    ],
    [
      "fixed length 65536",
      { frameKind: "fixed", frameLength: "65536" },
      { kind: "fixed", length: 65536 },
    ],
    [
      "length field with a trailing space in the offset",
      {
        frameKind: "length",
        lenOffset: "2 ",
        lenType: "u16be",
        lenAdjust: "-3",
      },
      { kind: "length", offset: 2, width: 2, bigEndian: true, adjust: -3 },
    ],
    [
      "u32le length field",
      { frameKind: "length", lenType: "u32le", lenAdjust: "65536" },
      { kind: "length", offset: 2, width: 4, bigEndian: false, adjust: 65536 },
    ],
  ])("valid: %s", (_name, patch, rule) => {
    expect(buildFrameRule(custom(patch))).toEqual({ rule, valid: true });
  });

  it.each([
    ["head and tail both empty", { frameTail: "" }],
    ["odd hex digits", { frameHead: "A" }],
    ["not hex", { frameTail: "0G" }],
    ["17 head bytes", { frameHead: "00".repeat(17) }],
    ["fixed length 0", { frameKind: "fixed", frameLength: "0" }],
    ["fixed length 65537", { frameKind: "fixed", frameLength: "65537" }],
    ["fixed length 1.5", { frameKind: "fixed", frameLength: "1.5" }],
    ["offset 0x2", { frameKind: "length", lenOffset: "0x2" }],
    ["offset 1025", { frameKind: "length", lenOffset: "1025" }],
    ["empty offset", { frameKind: "length", lenOffset: "" }],
    ["adjust -65537", { frameKind: "length", lenAdjust: "-65537" }],
    ["adjust not a number", { frameKind: "length", lenAdjust: "x" }],
  ])("invalid, replaced by the idle rule: %s", (_name, patch) => {
    expect(buildFrameRule(custom(patch))).toEqual({
      rule: { kind: "timeout" },
      valid: false,
    });
  });
});

describe("fields", () => {
  it.each([
    [" 12 ", 12],
    ["-4", -4],
    ["", NaN],
    ["1e3", NaN],
    ["+5", NaN],
    ["3 4", NaN],
  ])("number field %j is %d", (text, value) => {
    expect(numberField(text)).toBe(value);
  });

  it.each([
    ["100", 100],
    ["50", 50],
    ["0", 1],
    ["-7", 1],
    ["60001", 60000],
    ["", 100],
    ["abc", 100],
    ["75ms", 75],
  ])("timeout %j becomes %d", (text, value) => {
    expect(clampTimeout(text)).toBe(value);
  });

  it("reads unknown modes as the idle mode", () => {
    expect(["protocol", "custom", "script", "x", ""].map(frameModeOf)).toEqual([
      "protocol",
      "custom",
      "script",
      "timeout",
      "timeout",
    ]);
  });

  it("keys equal settings equally", () => {
    const rule = { kind: "fixed", length: 3 } as const;
    expect(framingKey(100, rule)).toBe(framingKey(100, { ...rule }));
    expect(framingKey(100, rule)).not.toBe(framingKey(50, rule));
  });
});
