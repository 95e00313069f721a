import { describe, expect, it } from "vitest";
import type { LogEntry } from "./logEntry";
import { saveFileName, saveText, saveTextInSlices } from "./saveText";

const rx = (
  text: string,
  breakAfter = false,
  ts = "10:00:00.000",
): LogEntry => ({
  type: "rx",
  ts,
  idx: 1,
  breakAfter,
  continuation: false,
  data: null,
  text,
  raw: null,
});

describe("saved text", () => {
  const log: LogEntry[] = [
    rx("a\nb"),
    { type: "sys", ts: "10:00:01.000", text: "[SYS] Port closed" },
    rx("c", true, "10:00:02.000"),
    {
      type: "rx",
      ts: "10:00:03.000",
      idx: 2,
      breakAfter: true,
      continuation: false,
      data: Uint8Array.of(1, 255),
      text: "",
      raw: null,
    },
  ];

  it("puts every system line on its own line", () => {
    expect(saveText(log, false)).toBe("a\nb\n[SYS] Port closed\nc\n01 FF \n");
  });

  it("stamps lines with the current timestamp setting", () => {
    expect(saveText(log, true)).toBe(
      "[10:00:00.000] a\n[10:00:00.000] b\n[10:00:01.000] [SYS] Port closed\n" +
        "[10:00:02.000] c\n[10:00:03.000] 01 FF \n",
    );
  });

  it("is empty for an empty log", () => {
    expect(saveText([], true)).toBe("");
    expect(saveText([rx("")], true)).toBe("");
  });

  it("names the file by local date and time", () => {
    expect(saveFileName(new Date(2026, 11, 18, 10, 15, 0))).toBe(
      "serial-20261218-101500.txt",
    );
  });

  it("builds the same text in slices", async () => {
    const many: LogEntry[] = Array.from({ length: 50 }, (_, i) =>
      i % 7 === 0
        ? { type: "sys", ts: "10:00:01.000", text: `[SYS] ${i}` }
        : rx(`line ${i}${i % 3 ? "\n" : ""}`),
    );
    expect(await saveTextInSlices(many, true, 16)).toBe(saveText(many, true));
  });
});
