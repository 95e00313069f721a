import { beforeEach, describe, expect, it } from "vitest";
import { mergeJsonRecord, readJsonRecord } from "./jsonRecord";

describe("readJsonRecord", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [null, {}],
    ["not json", {}],
    ["[1,2]", {}],
    ["5", {}],
    ['"text"', {}],
    ["null", {}],
    ['{"a":1,"b":{"c":true}}', { a: 1, b: { c: true } }],
  ])("reads %j as %j", (text, expected) => {
    if (text !== null) localStorage.setItem("k", text);
    expect(readJsonRecord(localStorage, "k")).toEqual(expected);
  });
});

describe("mergeJsonRecord", () => {
  beforeEach(() => localStorage.clear());

  it("overlays the fields shallowly and keeps the others", () => {
    localStorage.setItem("k", '{"keep":1,"over":{"x":1},"same":2}');
    mergeJsonRecord(localStorage, "k", { over: { y: 2 }, added: "a" });
    expect(JSON.parse(localStorage.getItem("k") ?? "")).toEqual({
      keep: 1,
      over: { y: 2 },
      same: 2,
      added: "a",
    });
  });

  it("replaces an unreadable record", () => {
    localStorage.setItem("k", "[oops");
    mergeJsonRecord(localStorage, "k", { a: 1 });
    expect(localStorage.getItem("k")).toBe('{"a":1}');
  });
});
