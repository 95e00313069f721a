import { describe, expect, it } from "vitest";
import {
  contentCell,
  csvText,
  escapeControls,
  exportCells,
  exportValue,
  streamFileName,
  tabText,
  type FrameRow,
  type RawRow,
} from "./rowText";

const utf8 = new TextDecoder("utf-8");
const row = (
  data: number[] | Uint8Array,
  type: "rx" | "tx" = "rx",
): RawRow => ({
  idx: 1,
  at: new Date(2026, 11, 18, 9, 5, 3, 7).getTime(),
  type,
  data: Uint8Array.from(data),
});

describe("stream cells", () => {
  it("cuts long content at 512 bytes and shows its full length", () => {
    const r = row(new Uint8Array(2000).fill(0x41));
    const cell = contentCell(r, false, utf8);
    expect(cell).toBe(`${"A".repeat(512)} …`);
    const [, line] = exportCells({
      parse: false,
      header: ["#", "Time", "Dir", "Length", "Content"],
      frames: [],
      rows: [r],
      channels: 0,
      hex: false,
      decoder: utf8,
    });
    expect(line.slice(2, 4)).toEqual(["RX", "2000"]);
    expect(line[4]).toHaveLength(2000);
  });

  it.each([
    ["a\r\nb\tc", "a\\r\\nb\\tc"],
    ["\x00\x1b\x7f", "\\x00\\x1B\\x7F"],
    ["中文", "中文"],
  ])("escapes control characters of %j", (t, shown) => {
    expect(escapeControls(t)).toBe(shown);
  });

  it("shows hexadecimal content as spaced upper-case pairs", () => {
    expect(contentCell(row([0x0a, 0xff, 1]), true, utf8)).toBe("0A FF 01");
  });
});

describe("stream exports", () => {
  const frames: FrameRow[] = [
    {
      idx: 1,
      at: row([1]).at,
      protocol: "json",
      values: [25.3, 1200],
      size: 30,
    },
    {
      idx: 2,
      at: row([1]).at,
      protocol: "json",
      values: [NaN, 1300, 3.3],
      size: 31,
    },
  ];

  it.each<[number, string]>([
    [1200, "1200"],
    [NaN, ""],
    [1 / 3, "0.3333333"],
    [-2.5, "-2.5"],
    [123456789.123, "123456800"],
  ])("writes the value %s as %j", (v, t) => {
    expect(exportValue(v)).toBe(t);
  });

  it("writes CSV with a byte-order mark, CR LF, and quotes where needed", () => {
    const lines = exportCells({
      parse: false,
      header: ["#", "Time", "Dir", "Length", "Content"],
      frames: [],
      rows: [row([...new TextEncoder().encode('a,"b"')], "tx")],
      channels: 0,
      hex: false,
      decoder: utf8,
    });
    expect(csvText(lines)).toBe(
      '\ufeff#,Time,Dir,Length,Content\r\n1,09:05:03.007,TX,5,"a,""b"""\r\n',
    );
  });

  it("writes parsed frames with empty fields for missing channels, as text with tabs", () => {
    const lines = exportCells({
      parse: true,
      header: ["#", "Time", "Protocol", "Length", "temp", "rpm", "volt"],
      frames,
      rows: [],
      channels: 3,
      hex: false,
      decoder: utf8,
    });
    expect(tabText(lines)).toBe(
      "#\tTime\tProtocol\tLength\ttemp\trpm\tvolt\n" +
        "1\t09:05:03.007\tJSON\t30\t25.3\t1200\t\n" +
        "2\t09:05:03.007\tJSON\t31\t\t1300\t3.3\n",
    );
  });

  it("names files by the local date and time", () => {
    expect(streamFileName(new Date(2026, 0, 2, 3, 4, 5), "csv")).toBe(
      "stream-20260102-030405.csv",
    );
  });
});
