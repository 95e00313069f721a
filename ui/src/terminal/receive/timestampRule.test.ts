import { describe, expect, it } from "vitest";
import { clockText, displayText, entrySize, type RxEntry } from "./logEntry";
import { stampText } from "./timestampRule";

const TS = "09:05:03.007";

describe("the timestamp rule", () => {
  it.each([
    // role, text, line start before, shown, line start after
    ["rx", "a\nb\n", true, `[${TS}] a\n[${TS}] b\n`, true],
    ["rx", "a\nb", true, `[${TS}] a\n[${TS}] b`, false],
    ["rx", "tail of a frame\n", false, "tail of a frame\n", true],
    ["rx", "x\r\ny", false, `x\r\n[${TS}] y`, false],
    ["rx", "", false, "", false],
    ["rx", "", true, "", true],
    ["tx", "ping\n", false, `[${TS}] ping\n`, true],
    ["sys", "[SYS] Port opened", false, `[${TS}] [SYS] Port opened`, true],
  ] as const)("%s %j at line start %s", (role, text, before, shown, after) => {
    expect(stampText(role, text, TS, before, true)).toEqual({
      text: shown,
      lineStart: after,
    });
  });

  it("leaves the text alone without timestamps or without a time", () => {
    expect(stampText("rx", "a\nb", TS, true, false)).toEqual({
      text: "a\nb",
      lineStart: false,
    });
    expect(stampText("sys", "x\n", null, true, true).text).toBe("x\n");
  });

  it("writes local times with padded fields", () => {
    expect(clockText(new Date(2026, 0, 2, 9, 5, 3, 7))).toBe(TS);
    expect(clockText(new Date(2026, 0, 2, 23, 59, 59, 999))).toBe(
      "23:59:59.999",
    );
  });
});

describe("entry texts", () => {
  const rx = (patch: Partial<RxEntry>): RxEntry => ({
    type: "rx",
    ts: TS,
    idx: 1,
    breakAfter: false,
    continuation: false,
    data: null,
    text: "",
    raw: null,
    ...patch,
  });

  it.each([
    [rx({ data: Uint8Array.of(0xaa, 5), breakAfter: true }), "AA 05 \n", 7],
    [rx({ text: "OK\r\n", raw: new Uint8Array(4) }), "OK\r\n", 4],
    [rx({ text: "OK", breakAfter: true }), "OK\n", 2],
    [{ type: "sys", ts: TS, text: "[SYS]\n" } as const, "[SYS]\n", 6],
  ])("%# shows %j and costs %d", (entry, shown, size) => {
    expect(displayText(entry)).toBe(shown);
    expect(entrySize(entry)).toBe(size);
  });
});
