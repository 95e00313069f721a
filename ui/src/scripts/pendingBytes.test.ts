import { describe, expect, it } from "vitest";
import { FLUSH, unprocessedRuns, type Entry } from "./pendingBytes";

const b = (s: string) => new TextEncoder().encode(s);
const feed = (s: string): Entry => ({ kind: "feed", data: b(s) });
const texts = (runs: Uint8Array[]) =>
  runs.map((r) => new TextDecoder().decode(r));

describe("the bytes a stopped worker leaves", () => {
  it.each<[string, string, Entry[], Entry[], string[]]>([
    ["nothing", "", [], [], []],
    [
      "held and sent join into one run",
      "ab",
      [feed("c"), feed("d")],
      [],
      ["abcd"],
    ],
    ["a flush ends a run", "a", [feed("b"), FLUSH, feed("c")], [], ["ab", "c"]],
    [
      "held for renewal after a flush",
      "a",
      [feed("b")],
      [feed("c"), FLUSH, feed("d")],
      ["ab", "c", "d"],
    ],
    ["empty runs left out", "", [FLUSH, FLUSH, feed("x")], [FLUSH], ["x"]],
  ])("%s", (_name, tail, queue, hold, expected) => {
    expect(texts(unprocessedRuns(b(tail), queue, hold))).toEqual(expected);
  });
});
