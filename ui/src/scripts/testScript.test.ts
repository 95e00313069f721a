import { describe, expect, it } from "vitest";
import { byteUtil } from "../core/bytes";
import { EXAMPLES } from "./examples";
import { inlineWorkers } from "./testing/inlineWorker";
import { isErrorInfo, testScript, type TestOutcome } from "./testScript";

const hex = (outcome: TestOutcome) => {
  if (isErrorInfo(outcome)) throw new Error(outcome.message);
  return {
    frames: outcome.frames.map((f) => byteUtil.toHex(f).trim()),
    dropped: outcome.dropped.reduce((n, d) => n + d.length, 0),
  };
};

function run(code: string, sample?: string) {
  return testScript(code, {
    sample: sample === undefined ? undefined : byteUtil.fromHex(sample),
    createWorker: inlineWorkers().factory,
  });
}

describe("test runs of the examples on their samples", () => {
  const expected: Record<string, [number, number]> = {
    crlf: [3, 0],
    headLength: [2, 7],
    fixedHead: [2, 1],
    modbus: [2, 0],
    justfloat: [2, 0],
  };
  it.each(EXAMPLES.map((e) => [e.id, e] as const))("%s", async (id, e) => {
    const result = hex(await run(e.code, e.sample));
    expect([result.frames.length, result.dropped]).toEqual(expected[id]);
    // Every sample byte is a frame or dropped.
    const total = result.frames.join(" ").split(" ").length + result.dropped;
    expect(total).toBe(e.sample.split(" ").length);
  });

  it("releases the unframed rest as the last frame", async () => {
    const crlf = EXAMPLES.find((e) => e.id === "crlf")!;
    expect(hex(await run(crlf.code, crlf.sample)).frames).toEqual([
      "41 3D 31 0D 0A",
      "42 3D 32 0D 0A",
      "43",
    ]);
  });
});

describe("test run failures", () => {
  const cases: Array<[string, string, RegExp]> = [
    ["no frame function", "var x = 1;", /frame\(buf\) is not defined/],
    [
      "a fraction",
      "function frame(buf) { return 2.5; }",
      /invalid return value: 2\.5$/,
    ],
    [
      "a length past the bytes",
      "function frame(buf) { return buf.length + 1; }",
      /invalid return value: 4$/,
    ],
    [
      "a huge array",
      "function frame(buf) { return new Array(1e6); }",
      /invalid return value: \[array of 1000000\]$/,
    ],
    ["a throw", "function frame(buf) { throw new Error('no'); }", /no$/],
  ];
  it.each(cases)("%s", async (_name, code, pattern) => {
    const outcome = await run(code, "01 02 03");
    expect(isErrorInfo(outcome)).toBe(true);
    expect(isErrorInfo(outcome) && outcome.message).toMatch(pattern);
    expect(isErrorInfo(outcome) && outcome.message).not.toMatch(/^Uncaught/);
  });

  it("a load check without sample passes once frame is defined", async () => {
    expect(await run("function frame(b) { return 0; }")).toEqual({
      frames: [],
      dropped: [],
    });
  });
});
