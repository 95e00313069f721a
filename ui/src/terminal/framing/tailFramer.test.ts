import { describe, expect, it } from "vitest";
import {
  cutPoints,
  detectAuto,
  detectLineEnding,
  detectTail,
  TailFramer,
} from "./tailFramer";

const b = (text: string) => new TextEncoder().encode(text);
const bytes = (...values: number[]) => Uint8Array.from(values);
const texts = (frames: Uint8Array[]) =>
  frames.map((f) => new TextDecoder().decode(f));

describe("tail detection", () => {
  it.each([
    ["A\r\nB\nC", "crlf"],
    ["A\nB\r\n", "crlf"],
    ["A\nB\r", "lf"],
    ["A\rB", "cr"],
    ["AB\r", null],
    ["ABC", null],
    ["", null],
  ])("line endings of %j: %s", (text, kind) => {
    expect(detectLineEnding(b(text))).toBe(kind);
  });

  it.each([
    [
      "JustFloat tail among binary",
      bytes(1, 2, 0, 0, 0x80, 0x7f, 9),
      "justfloat",
    ],
    ["JSON braces in text", b('{"a":1}\n'), "json"],
    ["text lines", b("t=1\r\nt=2\r\n"), "crlf"],
    ["UTF-8 text counts as text", b("温度=1\n"), "lf"],
    ["mostly binary", bytes(1, 2, 3, 4, 5, 6, 7, 8, 10, 10), null],
    ["nothing", bytes(), null],
  ])("automatic: %s", (_name, sample, kind) => {
    expect(detectAuto(sample)).toBe(kind);
  });

  it.each([
    ["justfloat", "justfloat"],
    ["json", "json"],
    ["firewater", "lf"],
    ["auto", "json"],
  ] as const)("mode %s", (mode, kind) => {
    expect(detectTail(mode, b('{"v":1}\n'))).toBe(kind);
  });
});

describe("cutting", () => {
  it.each([
    ["crlf", "a\r\nb\r\nc", [3, 6]],
    ["lf", "a\nb\n", [2, 4]],
    ["cr", "a\rb\r\n", [2, 4]],
    ["json", '{"a":"}"}\n{"b":{"c":2}}x', [10, 23]],
    ["json", '{"a":"\\"}"} {', [12]],
    ["json", '{"a":1}  \r\n', []],
    ["json", 'noise "{" {"a":1}', []],
  ] as const)("%s in %j", (kind, text, cuts) => {
    expect(cutPoints(kind, b(text))).toEqual(cuts);
  });

  it("cuts JustFloat after each tail, skipping the tail bytes", () => {
    const tail = [0, 0, 0x80, 0x7f];
    expect(
      cutPoints("justfloat", bytes(1, ...tail, 0, 0, 0x80, 0x7f, ...tail)),
    ).toEqual([5, 9, 13]);
  });
});

describe("the tail framer", () => {
  it("frames CRLF lines and keeps the rest", () => {
    const f = new TailFramer();
    expect(texts(f.feed(b("A=1\r\nB=2\r\nC=")))).toEqual([
      "A=1\r\n",
      "B=2\r\n",
    ]);
    expect(f.detected).toBe("crlf");
    expect(f.sinceFrame).toBe(2);
    expect(texts(f.feed(b("3\r\n")))).toEqual(["C=3\r\n"]);
  });

  it("frames a JSON object split across events once a non-blank byte follows", () => {
    const f = new TailFramer();
    expect(f.feed(b('{"t":1,"v":[1,'))).toEqual([]);
    expect(f.feed(b("2]}\n"))).toEqual([]);
    expect(f.detected).toBe("json");
    expect(texts(f.feed(b("{")))).toEqual(['{"t":1,"v":[1,2]}\n']);
    expect(texts([f.takeRest()])).toEqual(["{"]);
  });

  it("releases 70000 bytes without a tail as one frame", () => {
    const f = new TailFramer();
    const frames = f.feed(new Uint8Array(70000).fill(0x41));
    expect(frames.map((x) => x.length)).toEqual([70000]);
    expect(f.buffer.length).toBe(0);
    expect(f.feed(new Uint8Array(65536).fill(0x41))).toEqual([]);
  });

  it("gives one 8-byte frame for a JustFloat sample", () => {
    const f = new TailFramer();
    const frames = f.feed(bytes(0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x7f));
    expect(frames.map((x) => Array.from(x))).toEqual([
      [0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x7f],
    ]);
    expect(f.detected).toBe("justfloat");
  });

  it("detects again after more than 4096 bytes without a cut", () => {
    const f = new TailFramer();
    f.feed(b("A=1\r\n"));
    expect(f.detected).toBe("crlf");
    f.feed(b("x".repeat(4000)));
    expect(f.detected).toBe("crlf");
    expect(texts(f.feed(b("y".repeat(100) + "\n")))).toEqual([
      "x".repeat(4000) + "y".repeat(100) + "\n",
    ]);
    expect(f.detected).toBe("lf");
  });

  it("forgets the detection on a new mode and everything on reset", () => {
    const f = new TailFramer();
    f.feed(b("A\r\nB"));
    f.setMode("auto");
    expect(f.detected).toBe("crlf");
    f.setMode("json");
    expect(f.detected).toBeNull();
    expect(texts([f.buffer])).toEqual(["B"]);
    f.reset();
    expect([f.detected, f.buffer.length, f.sinceFrame]).toEqual([null, 0, 0]);
  });
});
