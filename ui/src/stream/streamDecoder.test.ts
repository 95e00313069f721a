import { describe, expect, it } from "vitest";
import { parseNumber } from "./numberRule";
import { StreamDecoder, type StreamMode } from "./streamDecoder";

const text = (s: string) => new TextEncoder().encode(s);

function floats(values: number[]): number[] {
  const buf = new DataView(new ArrayBuffer(values.length * 4));
  values.forEach((v, i) => buf.setFloat32(i * 4, v, true));
  return [...new Uint8Array(buf.buffer), 0x00, 0x00, 0x80, 0x7f];
}

function decoder(mode: StreamMode): StreamDecoder {
  const d = new StreamDecoder();
  d.setMode(mode);
  d.resync();
  return d;
}

describe("the number rule", () => {
  it.each<[string, number | null]>([
    ["  1.25 ", 1.25],
    ["", 0],
    ["-3.40", -3.4],
    ["+.5e2", 50],
    ["-Infinity", -Infinity],
    ["0x10", 16],
    ["0B11", 3],
    ["0o17", 15],
    ["-0x10", null],
    ["1e", null],
    ["abc", null],
    ["NaN", null],
  ])("%j is %s", (t, n) => {
    expect(parseNumber(t)).toBe(n);
  });
});

describe("the stream decoder", () => {
  it("reads FireWater lines after dropping the first one", () => {
    const d = decoder("firewater");
    const frames = d.feed(
      text("cut:9\nch:1.25,-3.40\n$0x10,0b11\n:5\nhello\nch:1,,2\nch:1,x\n"),
    );
    expect(frames.map((f) => f.values)).toEqual([
      [1.25, -3.4],
      [16, 3],
      [5],
      [1, 0, 2],
    ]);
    expect(frames[0]).toMatchObject({ protocol: "firewater", size: 14 });
  });

  it("joins a FireWater line split between reads", () => {
    const d = decoder("firewater");
    expect(d.feed(text("x\nch:1."))).toEqual([]);
    expect(d.feed(text("5\n")).map((f) => f.values)).toEqual([[1.5]]);
  });

  it("maps JSON objects: positional, named by index and named by key", () => {
    const d = decoder("json");
    const frames = d.feed(
      text(
        '{"v":[0]} {"v":[1,true,null,"0x10"]} {"values":[2]} {"ch":[3,4]} {"ch":{"temp":25.3,"rpm":1200,"1":7}} {"x":1} {"v":["a"]} {bad} {"s":"}{"}',
      ),
    );
    expect(frames.map((f) => [f.values, f.names])).toEqual([
      [[1, 1, 0, 16], undefined],
      [[2], undefined],
      [
        [3, 4],
        ["0", "1"],
      ],
      [
        [7, 25.3, 1200],
        ["1", "temp", "rpm"],
      ],
    ]);
  });

  it("waits for a JSON object's closing brace", () => {
    const d = decoder("json");
    d.feed(text('{"v":[0]}'));
    expect(d.feed(text('{"v":[1,'))).toEqual([]);
    const [f] = d.feed(text("2]}"));
    expect(f).toMatchObject({ values: [1, 2], size: 11 });
  });

  it("switches the JustFloat width only on the third frame of the new width", () => {
    const d = decoder("justfloat");
    const bytes = [
      ...floats([9, 9, 9]),
      ...floats([1, 2, 3]),
      ...floats([4, 5, 6]),
      ...floats([1, 2, 3, 4]),
      ...floats([5, 6, 7, 8]),
      ...floats([9, 10, 11, 12]),
      ...floats([Infinity, 1, 2, 3]),
    ];
    const frames = d.feed(Uint8Array.from(bytes));
    expect(frames.map((f) => f.values)).toEqual([
      [1, 2, 3],
      [4, 5, 6],
      [9, 10, 11, 12],
    ]);
    expect(frames[0].size).toBe(16);
  });

  it.each<[string, number[], string | null]>([
    ["a JustFloat tail", floats([1]), "justfloat"],
    ["a JSON brace once closed", [...text('{"v":[1]}\n')], "json"],
    ["a JSON brace not yet closed", [...text('{"v":[1')], null],
    ["text lines", [...text("a:1\n")], "firewater"],
    ["text without a line end", [...text("a:1")], null],
    ["binary without a tail", [1, 2, 3, 0, 200], null],
  ])("detects %s", (_name, bytes, kind) => {
    const d = new StreamDecoder();
    d.feed(Uint8Array.from(bytes));
    expect(d.detected).toBe(kind);
  });

  it("forgets its detection and buffer when the mode changes", () => {
    const d = new StreamDecoder();
    d.feed(text("a:1\nb:2\n"));
    expect(d.detected).toBe("firewater");
    d.setMode("json");
    expect(d.detected).toBeNull();
    expect(d.buffer.length).toBe(0);
  });

  it("discards a FireWater remainder past its limit", () => {
    const d = decoder("firewater");
    d.feed(new Uint8Array(20000).fill(0x41));
    expect(d.buffer.length).toBe(0);
  });
});
