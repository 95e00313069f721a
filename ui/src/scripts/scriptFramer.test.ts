import { afterEach, describe, expect, it, vi } from "vitest";
import { createScriptFramer, QUEUE_LIMIT } from "./scriptFramer";
import { drained, inlineWorkers } from "./testing/inlineWorker";
import type { ErrorInfo, ScriptWorker } from "./workerHost";

const CRLF =
  "function frame(b) { for (let i = 1; i < b.length; i++) if (b[i-1] === 13 && b[i] === 10) return i + 1; return 0; }";
const text = (b: Uint8Array) => new TextDecoder().decode(b);
const bytes = (s: string) => new TextEncoder().encode(s);
const settle = drained;

// A worker that answers only when the test says so, under the token its program carries.
class ManualWorker implements ScriptWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: Array<{ type: string; data?: Uint8Array }> = [];
  terminated = false;
  readonly token: string;
  constructor(program: string) {
    this.token = /\}\)\("([^"]+)"\);\s*$/.exec(program)![1];
  }
  postMessage(m: unknown) {
    this.posted.push(m as { type: string; data?: Uint8Array });
  }
  terminate() {
    this.terminated = true;
  }
  ready() {
    this.say({ type: "ready" });
    return this;
  }
  say(m: Record<string, unknown>, token = this.token) {
    this.onmessage?.({ data: { shell: token, ...m } } as MessageEvent);
  }
}

function rig(kind: "inline" | "manual" = "inline") {
  const frames: string[] = [];
  const failures: ErrorInfo[] = [];
  const inline = inlineWorkers();
  const manual: ManualWorker[] = [];
  const framer = createScriptFramer({
    onFrames: (f) => frames.push(...f.map(text)),
    onFail: (info) => failures.push(info),
    createWorker:
      kind === "inline"
        ? inline.factory
        : (program) => {
            const w = new ManualWorker(program);
            manual.push(w);
            return w;
          },
  });
  return { framer, frames, failures, inline: inline.made, manual };
}

afterEach(() => vi.useRealTimers());

describe("framing through a worker", () => {
  it("hands on frames in order and releases the rest on a flush", async () => {
    const r = rig();
    r.framer.setCode(CRLF);
    r.framer.feed(bytes("A=1\r\nB="));
    r.framer.feed(bytes("2\r\nC"));
    r.framer.flush();
    await settle();
    expect(r.frames).toEqual(["A=1\r\n", "B=2\r\n", "C"]);
    expect(r.failures).toEqual([]);
  });

  it("on a failure hands on every byte the worker still held, once", async () => {
    const r = rig();
    r.framer.setCode(
      "function frame(b) { if (b.includes(88)) throw new Error('X!'); return 0; }",
    );
    r.framer.feed(bytes("abc"));
    await settle();
    r.framer.feed(bytes("dXe"));
    r.framer.feed(bytes("fgh"));
    await settle();
    expect(r.frames).toEqual(["abcdXefgh"]);
    expect(r.failures).toHaveLength(1);
    expect(r.failures[0].message).toBe("Error: X!");
    expect(r.framer.active).toBe(false);
    r.framer.feed(bytes("later"));
    await settle();
    expect(r.frames).toEqual(["abcdXefgh"]);
  });

  it("a failed script stays failed for the same code, and runs again for new code", async () => {
    const r = rig();
    r.framer.setCode("var nothing;");
    await settle();
    expect(r.failures[0].message).toMatch(/frame\(buf\) is not defined/);
    r.framer.setCode("var nothing;");
    await settle();
    expect(r.failures).toHaveLength(1);
    expect(r.framer.active).toBe(false);
    r.framer.setCode(CRLF);
    expect(r.framer.active).toBe(true);
    r.framer.restart(CRLF);
    expect(r.inline).toHaveLength(3);
  });

  it("a script that always waits gives each burst as one frame, and 64 KiB at most", async () => {
    const r = rig();
    r.framer.setCode("function frame(b) { return 0; }");
    r.framer.feed(bytes("ab"));
    r.framer.feed(bytes("cd"));
    r.framer.flush();
    r.framer.feed(new Uint8Array(70000));
    await settle();
    expect(r.frames.map((f) => f.length)).toEqual([4, 70000]);
    r.framer.flush();
    await settle();
    expect(r.frames).toHaveLength(2);
    expect(r.failures).toEqual([]);
  });

  it("finish stops the worker and hands on what it held", async () => {
    const r = rig();
    r.framer.setCode(CRLF);
    r.framer.feed(bytes("no end yet"));
    await settle();
    r.framer.finish();
    expect(r.frames).toEqual(["no end yet"]);
    expect(r.framer.active).toBe(false);
    expect(r.inline[0].terminated).toBe(true);
  });

  it("reset forgets the bytes and starts the same code afresh", async () => {
    const r = rig();
    r.framer.setCode(CRLF);
    r.framer.feed(bytes("dropped"));
    await settle();
    r.framer.reset();
    r.framer.feed(bytes("kept\r\n"));
    await settle();
    expect(r.frames).toEqual(["kept\r\n"]);
    expect(r.inline).toHaveLength(2);
  });
});

describe("answers matched to requests", () => {
  it("ignores other tokens, answers of the wrong kind and malformed ones", () => {
    const r = rig("manual");
    r.framer.setCode("x");
    r.framer.feed(bytes("ab"));
    const w = r.manual[0];
    w.say({ type: "frames", frames: [bytes("ab")], pending: 0 }, "forged");
    w.say({ type: "rest", data: bytes("ab") });
    w.say({ type: "frames", frames: "ab", pending: 0 });
    expect(r.frames).toEqual([]);
    w.say({ type: "frames", frames: [bytes("a")], pending: 1 });
    expect(r.frames).toEqual(["a"]);
    // The host now holds "b" as what the worker keeps; a failure hands it on.
    w.onerror?.({ message: "Uncaught boom" } as ErrorEvent);
    expect(r.frames).toEqual(["a", "b"]);
    expect(r.failures).toEqual([{ message: "boom", line: 0, col: 0 }]);
  });

  it("renews only after the outstanding answers, replaying what came meanwhile", () => {
    const r = rig("manual");
    r.framer.setCode("x");
    r.framer.feed(bytes("one"));
    r.framer.renew();
    r.framer.feed(bytes("two"));
    r.framer.flush();
    expect(r.manual).toHaveLength(1);
    r.manual[0].say({ type: "frames", frames: [bytes("one")], pending: 0 });
    expect(r.manual).toHaveLength(2);
    expect(r.manual[0].terminated).toBe(true);
    expect(r.manual[1].posted.map((m) => m.type)).toEqual(["feed", "flush"]);
    expect(text(r.manual[1].posted[0].data!)).toBe("two");
    // A late answer of the old worker is not taken for the new one's.
    r.manual[0].say({ type: "frames", frames: [bytes("two")], pending: 0 });
    expect(r.frames).toEqual(["one"]);
  });

  it("fails with timeout when an answer takes longer than 200 ms", () => {
    vi.useFakeTimers();
    const r = rig("manual");
    r.framer.setCode("x");
    r.manual[0].ready();
    r.framer.feed(bytes("slow"));
    vi.advanceTimersByTime(199);
    expect(r.failures).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(r.failures).toEqual([{ message: "timeout", line: 0, col: 0 }]);
    expect(r.frames).toEqual(["slow"]);
    expect(r.manual[0].terminated).toBe(true);
  });

  it("a watchdog that fires late, the page having been busy, waits once more", () => {
    vi.useFakeTimers();
    const r = rig("manual");
    r.framer.setCode("x");
    r.manual[0].ready();
    const start = performance.now();
    const now = vi.spyOn(performance, "now");
    now.mockReturnValue(start);
    r.framer.feed(bytes("a"));
    // The page thread was held for 400 ms: the timer comes that late.
    now.mockReturnValue(start + 400);
    vi.advanceTimersByTime(200);
    expect(r.failures).toEqual([]);
    r.manual[0].say({ type: "frames", frames: [bytes("a")], pending: 0 });
    expect(r.frames).toEqual(["a"]);
    r.framer.feed(bytes("b"));
    vi.advanceTimersByTime(200);
    expect(r.failures).toHaveLength(1);
    now.mockRestore();
  });

  it("gives a worker a second to load before its first answer", () => {
    vi.useFakeTimers();
    const r = rig("manual");
    r.framer.setCode("x");
    r.framer.feed(bytes("early"));
    vi.advanceTimersByTime(999);
    expect(r.failures).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(r.failures).toEqual([{ message: "timeout", line: 0, col: 0 }]);
    expect(r.frames).toEqual(["early"]);
  });

  it("each answer restarts the watchdog", () => {
    vi.useFakeTimers();
    const r = rig("manual");
    r.framer.setCode("x");
    r.manual[0].ready();
    r.framer.feed(bytes("a"));
    r.framer.feed(bytes("b"));
    vi.advanceTimersByTime(150);
    r.manual[0].say({ type: "frames", frames: [], pending: 1 });
    vi.advanceTimersByTime(150);
    expect(r.failures).toEqual([]);
    vi.advanceTimersByTime(50);
    expect(r.failures).toHaveLength(1);
    expect(r.frames).toEqual(["ab"]);
  });

  it("stops a script that floods the page with messages of its own", () => {
    const r = rig("manual");
    r.framer.setCode("x");
    r.framer.feed(bytes("kept"));
    for (let i = 0; i < 1000; i++) r.manual[0].say({ type: "noise" }, "other");
    expect(r.failures).toEqual([]);
    r.manual[0].say({ type: "noise" }, "other");
    expect(r.failures).toEqual([{ message: "flood", line: 0, col: 0 }]);
    expect(r.frames).toEqual(["kept"]);
    expect(r.manual[0].terminated).toBe(true);
  });

  it("fails with timeout past 4 MiB unanswered, handing on every byte", () => {
    const r = rig("manual");
    r.framer.setCode("x");
    const piece = new Uint8Array(1024 * 1024).fill(65);
    for (let i = 0; i < 5; i++) r.framer.feed(piece);
    expect(r.failures).toEqual([{ message: "timeout", line: 0, col: 0 }]);
    expect(r.frames).toHaveLength(1);
    expect(r.frames[0].length).toBe(5 * 1024 * 1024);
    expect(5 * piece.length).toBeGreaterThan(QUEUE_LIMIT);
  });
});
