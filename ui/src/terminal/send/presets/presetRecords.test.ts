import { beforeEach, describe, expect, it } from "vitest";
import {
  parsePresets,
  PRESETS_KEY,
  readPresets,
  writePresets,
  type PresetRecord,
} from "./presetRecords";

const empty: PresetRecord = { name: "", data: "", hex: false };
const tenEmpty = Array.from({ length: 10 }, () => empty);

describe("stored presets", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["nothing stored", null],
    ["not JSON", "[{"],
    ["an object", '{"0":{"name":"a","data":"b","hex":true}}'],
    ["a number", "7"],
    ["JSON null", "null"],
  ])("%s gives ten empty rows", (_what, text) => {
    expect(parsePresets(text)).toEqual(tenEmpty);
  });

  it("takes texts and an exact true only, and pads to ten", () => {
    const stored = [
      { name: "ping", data: "AA 55", hex: true },
      { name: 5, data: null, hex: "true" },
      "junk",
      null,
      { data: "x", extra: 1 },
    ];
    const records = parsePresets(JSON.stringify(stored));
    expect(records).toHaveLength(10);
    expect(records.slice(0, 5)).toEqual([
      { name: "ping", data: "AA 55", hex: true },
      empty,
      empty,
      empty,
      { name: "", data: "x", hex: false },
    ]);
    expect(records.slice(5)).toEqual(tenEmpty.slice(5));
  });

  it("drops an eleventh stored record on the next save", () => {
    const eleven = Array.from({ length: 11 }, (_, i) => ({
      name: `n${i}`,
      data: `d${i}`,
      hex: false,
    }));
    localStorage.setItem(PRESETS_KEY, JSON.stringify(eleven));
    const records = readPresets(localStorage);
    expect(records.map((r) => r.name)).toEqual(
      eleven.slice(0, 10).map((r) => r.name),
    );
    writePresets(localStorage, records);
    const saved = JSON.parse(localStorage.getItem(PRESETS_KEY)!);
    expect(saved).toHaveLength(10);
    expect(saved[9]).toEqual({ name: "n9", data: "d9", hex: false });
  });
});
