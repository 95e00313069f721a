import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { waitForLed, waitUntil } from "./connectionPage";
import type { App } from "./harness";
import {
  area,
  click,
  connectWithScripts,
  failureLines,
  shownText,
  useScript,
  waitForArea,
} from "./scriptsPage";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

const hex = (text: string) => text.split(" ").map((b) => parseInt(b, 16));

describe("the examples cut what an echoing device sends back", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
    ));
    await connectWithScripts(app, sim.endpoint, null);
    await click(app, "hexDisplay");
  });
  afterAll(() => stopWithSimulator(app, sim));

  // The sample of each example, and the frames it gives as the receive view shows them.
  const cases: Array<[string, string, string[]]> = [
    [
      "crlf",
      "41 3D 31 0D 0A 42 3D 32 0D 0A 43",
      ["41 3D 31 0D 0A", "42 3D 32 0D 0A", "43"],
    ],
    [
      "headLength",
      "01 AA 55 02 11 22 35 AA 55 01 7F 80 AA 55 02 11 22 33",
      ["AA 55 02 11 22 35", "AA 55 01 7F 80"],
    ],
    [
      "fixedHead",
      "00 AA 01 02 03 04 05 06 07 08 09 AA 11 12",
      ["AA 01 02 03 04 05 06 07 08 09", "AA 11 12"],
    ],
    [
      "modbus",
      "01 03 04 00 0A 00 14 DA 3E 01 06 00 01 00 03 98 0B",
      ["01 03 04 00 0A 00 14 DA 3E", "01 06 00 01 00 03 98 0B"],
    ],
    [
      "justfloat",
      "00 00 80 3F 00 00 00 40 00 00 80 7F 00 00 40 40 00 00 80 7F",
      ["00 00 80 3F 00 00 00 40 00 00 80 7F", "00 00 40 40 00 00 80 7F"],
    ],
  ];

  it.each(cases)("%s", async (id, sample, frames) => {
    await click(app, "clearDataBtn");
    await waitUntil(
      app,
      'return document.getElementById("receiveArea").textContent === ""',
    );
    await useScript(app, id);
    const reply = await app.invoke("serial_write", { data: hex(sample) });
    expect(reply).toEqual({ ok: true, value: null });
    const expected = frames.map((f) => `${f} \n`).join("");
    await waitForArea(app, new RegExp(`${expected}$`));
    expect(await area(app)).toBe(expected);
    // On a busy machine the flood can hold a real answer past its time: then the script counts
    // as stuck, once, and the lines still all arrive.
    const failures = await failureLines(app);
    expect(failures.length).toBeLessThanOrEqual(1);
    for (const line of failures) expect(line).toMatch(/Script timed out/);
  });
});

// Scripts that misbehave in every way a user's code can. Each must leave receiving working:
// the failure is announced once, the lines keep coming, the window answers and no byte is lost.
const HOSTILE: Array<[string, string, RegExp]> = [
  [
    "endless loop",
    "function frame(buf) { for (;;) {} }",
    /Script timed out \(possible infinite loop\)$/,
  ],
  [
    "2 GB allocation",
    "const kept = [];\nfunction frame(buf) {\n  const big = new Uint8Array(2 * 1024 * 1024 * 1024);\n  big.fill(1);\n  kept.push(big);\n  return 0;\n}",
    /RangeError|Out of memory|timed out/,
  ],
  [
    "exception on every call",
    "function frame(buf) {\n  throw new Error('broken ' + buf.length);\n}",
    /line 2, col \d+: .*broken \d+/,
  ],
  [
    "message flood while framing",
    "function frame(buf) {\n  for (;;) postMessage({ type: 'frames', frames: [buf], pending: 0 });\n}",
    /Script sent too many messages|Script timed out/,
  ],
  [
    "text instead of a length",
    "function frame(buf) { return 'all of it'; }",
    /invalid return value: all of it$/,
  ],
  [
    "an array instead of a length",
    "function frame(buf) { return [buf.length]; }",
    /invalid return value: \[array of 1\]$/,
  ],
  [
    "a huge array instead of a length",
    "function frame(buf) { return new Array(50000000); }",
    // Building the array may itself outlast the answer time.
    /invalid return value: \[array of 50000000\]$|Script timed out/,
  ],
  [
    "a length past the bytes given",
    "function frame(buf) { return buf.length + 1; }",
    /invalid return value: \d+$/,
  ],
  ["no frame function", "var frame = 42;", /frame\(buf\) is not defined$/],
  [
    "endless loop while loading",
    "for (;;) {}\nfunction frame(buf) { return buf.length; }",
    /Script timed out/,
  ],
  [
    "message flood while loading",
    "for (;;) postMessage({ type: 'ready' });\nfunction frame(buf) { return buf.length; }",
    /Script sent too many messages|Script timed out/,
  ],
  [
    "message flood in the background",
    "setInterval(() => { for (let i = 0; i < 20000; i++) postMessage({ type: 'frames', frames: [], pending: 0 }); }, 0);\n" +
      "function frame(buf) { return buf.length; }",
    /Script sent too many messages$/,
  ],
];

// Line numbers of the simulator's text lines, in the order shown.
function lineNumbers(text: string): number[] {
  const joined = text
    .split("\n")
    .filter((line) => !line.startsWith("[S"))
    .join("");
  return [...joined.matchAll(/line (\d+) t=[\d.]+s/g)].map((m) => Number(m[1]));
}

describe("hostile scripts leave receiving working", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    // Twenty lines a second, each its own burst for the idle timeout.
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream text --rate 20",
    ));
    const scripts = HOSTILE.map(([name, code], i) => ({
      id: `h${i}`,
      name,
      code,
      sample: "",
    }));
    await connectWithScripts(app, sim.endpoint, [
      {
        id: "idle",
        name: "waits",
        code: "function frame(buf) { return 0; }",
        sample: "",
      },
      ...scripts,
    ]);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it.each(HOSTILE.map(([name, , pattern], i) => [name, i, pattern] as const))(
    "%s",
    async (_name, i, pattern) => {
      await useScript(app, "idle");
      await click(app, "clearDataBtn");
      await useScript(app, `h${i}`);
      const failed = await waitForArea(
        app,
        /Frame script failed[^\n]*\n(.*\n){3}/,
      );
      const lines = await failureLines(app);
      expect(lines).toHaveLength(1);
      expect(lines[0]).toMatch(pattern);

      // Receiving goes on through the idle timeout, and the window answers meanwhile.
      const before = lineNumbers(await shownText(app)).at(-1)!;
      const started = Date.now();
      await app.driver.executeScript("return 1");
      expect(Date.now() - started).toBeLessThan(5000);
      await waitForArea(app, new RegExp(`line ${before + 3} t=[\\d.]+s`));
      const numbers = lineNumbers(await shownText(app));
      expect(numbers.length).toBeGreaterThan(3);
      for (let k = 1; k < numbers.length; k++)
        expect(numbers[k]).toBe(numbers[k - 1] + 1);
      expect(await failureLines(app)).toHaveLength(1);
    },
  );
});

describe("each connection starts the script afresh", () => {
  let app: App;
  let sim: Simulator;
  // Only the first call after the script starts cuts a single byte.
  const code =
    "let first = true;\nfunction frame(buf) {\n  if (first) { first = false; return 1; }\n  return buf.length;\n}";

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
    ));
    await connectWithScripts(app, sim.endpoint, [
      { id: "first", name: "first", code },
    ]);
    await click(app, "hexDisplay");
  });
  afterAll(() => stopWithSimulator(app, sim));

  // Sends "abc" through the echoing device and waits for the area to end with `expected`.
  async function echoed(expected: string): Promise<void> {
    expect(
      await app.invoke("serial_write", { data: [0x61, 0x62, 0x63] }),
    ).toEqual({
      ok: true,
      value: null,
    });
    await waitForArea(app, new RegExp(`${expected}$`));
  }

  async function clear(): Promise<void> {
    await click(app, "clearDataBtn");
    await waitUntil(
      app,
      'return document.getElementById("receiveArea").textContent === ""',
    );
  }

  it("keeps globals within a connection, and starts afresh on Clear and on reconnecting", async () => {
    await clear();
    await echoed("61 \n62 63 \n");
    await echoed("61 \n62 63 \n61 62 63 \n");
    await clear();
    await echoed("^61 \n62 63 \n");
    await click(app, "connectBtn");
    await waitForLed(app, false);
    await click(app, "connectBtn");
    await waitForLed(app, true);
    await echoed("Port opened[^\n]*(\n)?61 \n62 63 \n");
    expect(await failureLines(app)).toEqual([]);
  });
});
