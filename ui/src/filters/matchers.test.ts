import { describe, expect, it } from "vitest";
import {
  buildHighlighter,
  buildTester,
  keywordsOf,
  mergeRanges,
  MAX_RANGES,
  type Range,
} from "./matchers";

describe("the filter highlighter", () => {
  it.each<[string, string, boolean, boolean, string, Range[]]>([
    [
      "keywords without case, both found",
      "ok|err",
      false,
      false,
      "Error: OK",
      [
        [0, 3],
        [7, 9],
      ],
    ],
    [
      "keywords with case, only the exact one",
      "ok|Err",
      false,
      true,
      "Error: OK",
      [[0, 3]],
    ],
    ["touching keywords merge", "a|ab", false, false, "xab", [[1, 3]]],
    ["overlapping keywords merge", "abc|bcd", false, false, "abcd", [[0, 4]]],
    [
      "each keyword found without overlap",
      "aa",
      false,
      false,
      "aaaaa",
      [[0, 4]],
    ],
    [
      "spaces around keywords are trimmed",
      " ok | ",
      false,
      false,
      "is ok",
      [[3, 5]],
    ],
    [
      "a regular expression over the whole line, once",
      ".*",
      true,
      false,
      "abc",
      [[0, 3]],
    ],
    ["regex matches, empty ones skipped", "b*", true, false, "abba", [[1, 3]]],
    [
      "regex without case",
      "ERR\\d",
      true,
      false,
      "err1 Err2",
      [
        [0, 4],
        [5, 9],
      ],
    ],
    ["regex with case", "ERR\\d", true, true, "err1 ERR2", [[5, 9]]],
  ])("%s", (_name, text, regex, caseSens, line, ranges) => {
    const h = buildHighlighter(text, regex, caseSens);
    expect(h).not.toBeNull();
    expect(h!(line)).toEqual(ranges);
  });

  it.each([
    ["a blank text", "   ", false],
    ["only separators", " | |", false],
    ["a blank expression", "", true],
  ])("gives none for %s", (_name, text, regex) => {
    expect(buildHighlighter(text, regex, false)).toBeNull();
    expect(buildTester(text, regex, false)).toBeNull();
  });

  it("reports a bad expression instead of throwing, and gives nothing to match with", () => {
    const heard: Array<string | null> = [];
    expect(buildHighlighter("(", true, false, (m) => heard.push(m))).toBeNull();
    expect(heard[0]).toBeNull();
    expect(heard[1]).toMatch(/\S/);
    expect(buildTester("(", true, false)).toBeNull();
    // The same text as keywords is fine.
    expect(buildTester("(", false, false)!("a(b")).toBe(true);
  });

  it("stops at the range cap on a long line", () => {
    const h = buildHighlighter("x", true, false)!;
    expect(h("x".repeat(2000).split("").join(" "))).toHaveLength(MAX_RANGES);
  });
});

describe("the filter tester", () => {
  it.each<[string, boolean, boolean, string, boolean]>([
    ["ok|err", false, false, "Error: OK", true],
    ["ok|err", false, true, "Error: OK", false],
    ["warn", false, false, "Error: OK", false],
    ["^line \\d+$", true, false, "LINE 12", true],
    ["^line \\d+$", true, true, "LINE 12", false],
    ["a.b", true, false, "axb", true],
    ["a.b", false, false, "axb", false],
  ])(
    "%j (regex %s, case %s) on %j is %s",
    (text, regex, caseSens, line, result) => {
      const t = buildTester(text, regex, caseSens)!;
      // The same tester answers the same on repeated calls (no sticky regex state).
      expect([t(line), t(line)]).toEqual([result, result]);
    },
  );
});

describe("keywords and ranges", () => {
  it("splits, trims, drops empties and lower-cases unless case-sensitive", () => {
    expect(keywordsOf(" A | |b|", false)).toEqual(["a", "b"]);
    expect(keywordsOf("A|b", true)).toEqual(["A", "b"]);
  });

  it("merges unsorted ranges", () => {
    expect(
      mergeRanges([
        [5, 6],
        [0, 2],
        [2, 3],
        [4, 5],
      ]),
    ).toEqual([
      [0, 3],
      [4, 6],
    ]);
  });
});
