import { afterEach, describe, expect, it } from "vitest";
import type { LogEntry, RxEntry } from "../terminal/receive/logEntry";
import { FilterView, type FilterSettings } from "./filterView";
import type { SliceClock } from "./slices";

function rx(idx: number, text: string, extra: Partial<RxEntry> = {}): RxEntry {
  return {
    type: "rx",
    ts: "09:05:03.007",
    idx,
    breakAfter: false,
    continuation: false,
    data: null,
    text,
    raw: null,
    ...extra,
  };
}

const settle = () => Promise.resolve();

const line = (type: "tx" | "sys", text: string): LogEntry => ({
  type,
  ts: "09:05:03.007",
  text,
});

interface Rig {
  view: FilterView;
  log: LogEntry[];
  counter: string[];
  errors: Array<string | null>;
  changed: number;
  run(): void;
  shown(): string[];
  /** The view's frames as one text. */
  text(): string;
  marks(): string[];
}

const rigs: Rig[] = [];
afterEach(() => {
  for (const r of rigs.splice(0)) {
    r.view.close();
    r.view.area.remove();
  }
});

/** A view on a real element; `msPerRead` drives a clock that later tasks run by hand. */
function rig(
  settings: Partial<FilterSettings>,
  log: LogEntry[] = [],
  msPerRead = 0,
  slowMs?: number,
): Rig {
  const area = document.createElement("div");
  document.body.appendChild(area);
  let t = 0;
  const queue: Array<() => void> = [];
  const clock: SliceClock = {
    now: () => (t += msPerRead),
    later: (fn) => {
      queue.push(fn);
      return () => queue.splice(queue.indexOf(fn), 1);
    },
  };
  const r = {
    log,
    counter: [] as string[],
    errors: [] as Array<string | null>,
    changed: 0,
  } as Rig;
  r.view = new FilterView(
    "v1",
    area,
    {
      entries: () => r.log,
      showTs: () => false,
      maxChars: () => 200000,
      maxFrames: () => 5000,
    },
    {
      counter: (text) => r.counter.push(text),
      error: (m) => r.errors.push(m),
      linesChanged: () => r.changed++,
      lineAdded: () => {},
      rebuilt: () => {},
      following: () => true,
      toBottom: () => {},
      follow: () => {},
      rememberPosition: () => {},
    },
    clock,
    slowMs,
  );
  r.run = () => {
    while (queue.length > 0) queue.shift()!();
  };
  r.shown = () =>
    Array.from(area.querySelectorAll(".rx-line"), (el) => el.textContent ?? "");
  r.text = () => area.textContent ?? "";
  r.marks = () =>
    Array.from(
      area.querySelectorAll("mark.filter-hit"),
      (el) => el.textContent ?? "",
    );
  r.view.apply({
    raw: "",
    regex: false,
    caseSens: false,
    invert: false,
    ...settings,
  });
  rigs.push(r);
  return r;
}

describe("a filter view", () => {
  it("shows matching frames with their hits marked, and hides them when inverted", () => {
    const log = [
      rx(1, "Error: OK\n"),
      rx(2, "fine\n"),
      line("sys", "[SYS] ok done\n"),
    ];
    const plain = rig({ raw: "ok|err" }, log);
    expect(plain.shown()).toEqual(["Error: OK\n", "[SYS] ok done"]);
    expect(plain.marks()).toEqual(["Err", "OK", "ok"]);
    expect(plain.counter.at(-1)).toBe("2/3");

    const inverted = rig({ raw: "ok|err", invert: true }, log);
    expect(inverted.shown()).toEqual(["fine\n"]);
    expect(inverted.marks()).toEqual([]);
  });

  it("tests a frame that arrives in pieces as a whole, and counts it once", async () => {
    const r = rig({ raw: "error" });
    r.view.entryAdded(rx(1, "ER"));
    await settle();
    expect(r.shown()).toEqual([]);
    r.view.entryAdded(rx(1, "ROR\n", { continuation: true }));
    await settle();
    expect(r.shown()).toEqual(["ERROR\n"]);
    expect(r.counter.at(-1)).toBe("1/1");

    // Under "!" the same frame shows first and goes when the matching piece arrives.
    const inv = rig({ raw: "error", invert: true });
    inv.view.entryAdded(rx(1, "ER"));
    await settle();
    expect(inv.shown()).toEqual(["ER"]);
    inv.view.entryAdded(rx(1, "ROR\n", { continuation: true }));
    await settle();
    expect(inv.shown()).toEqual([]);
    expect(inv.changed).toBe(1);
  });

  it("shows everything with a bad expression, says why, and keeps its counter empty", () => {
    const r = rig({ raw: "(", regex: true }, [rx(1, "a\n"), rx(2, "b\n")]);
    expect(r.shown()).toEqual(["a\n", "b\n"]);
    expect(r.errors.at(-1)).toMatch(/\S/);
    expect(r.counter.at(-1)).toBe("");
  });

  it("rebuilds a large log in slices, showing the counter with an ellipsis meanwhile", () => {
    const log = Array.from({ length: 1000 }, (_, i) =>
      rx(i + 1, `line ${i % 3 === 0 ? "hit" : "miss"}\n`),
    );
    const r = rig({ raw: "hit" }, log, 1);
    expect(r.view.rebuilding).toBe(true);
    expect(r.counter.at(-1)).toMatch(/ …$/);
    // Entries that arrive meanwhile are taken from the log by the rebuild itself.
    log.push(rx(1001, "late hit\n"));
    r.view.entryAdded(log[1000]);
    r.run();
    expect(r.view.rebuilding).toBe(false);
    expect(r.text().match(/hit\n/g)).toHaveLength(335);
    expect(r.text()).not.toMatch(/miss/);
    expect(r.text().endsWith("line hit\nlate hit\n")).toBe(true);
    expect(r.counter.at(-1)).toBe("335/1001");
  });

  it("resumes after entries were trimmed from the log's front meanwhile", () => {
    const log = Array.from({ length: 200 }, (_, i) => rx(i + 1, `n${i + 1}\n`));
    const r = rig({ raw: "n" }, log, 1);
    expect(r.view.rebuilding).toBe(true);
    log.splice(0, 50);
    r.view.logTrimmed(50);
    r.run();
    const shown = r.text().split("\n").slice(0, -1);
    // Nothing is taken twice, and the newest entry is there.
    expect(new Set(shown).size).toBe(shown.length);
    expect(shown.at(-1)).toBe("n200");
  });

  it("drops a regular expression that backtracks for too long and shows everything", async () => {
    // Nested quantifiers on a line that almost matches: exponential work. The page's engine
    // gives up at its own limit, but that alone still costs a few hundred ms per line.
    const bad = "a".repeat(24) + "b\n";
    const log = [rx(1, "ok\n"), rx(2, bad), rx(3, "fine\n")];
    const r = rig({ raw: "^(a+)+$", regex: true }, log, 0, 5);
    await Promise.resolve();
    r.run();
    expect(r.errors.at(-1)).toBe("slow");
    expect(r.view.tester).toBeNull();
    expect(r.text()).toBe(`ok\n${bad}fine\n`);
  });

  it("keeps within the frame limit by removing the oldest lines, building only those kept", async () => {
    const r = rig({});
    const limited = r.view as unknown as { log: { maxFrames: () => number } };
    limited.log.maxFrames = () => 100;
    for (let i = 1; i <= 100; i++) r.view.entryAdded(rx(i, `l${i}\n`));
    await settle();
    expect(r.view.lineCount).toBe(100);
    r.view.entryAdded(rx(101, "l101\n"));
    await settle();
    expect(r.view.lineCount).toBe(80);
    expect(r.text().startsWith("l22\n")).toBe(true);
    // A burst past the limit in one task builds only what stays.
    const built: number[] = [];
    const observer = new MutationObserver((m) =>
      built.push(m.reduce((n, x) => n + x.addedNodes.length, 0)),
    );
    observer.observe(r.view.area, { childList: true });
    for (let i = 102; i <= 1000; i++) r.view.entryAdded(rx(i, `l${i}\n`));
    await settle();
    await new Promise((resolve) => setTimeout(resolve, 0));
    observer.disconnect();
    expect(built.reduce((a, b) => a + b, 0)).toBeLessThanOrEqual(100);
    expect(r.text().endsWith("l999\nl1000\n")).toBe(true);
    expect(r.view.lineCount).toBeLessThanOrEqual(100);
  });

  it("draws only the newest part of a burst, counting all of it", async () => {
    const r = rig({ raw: "n" });
    for (let i = 1; i <= 2000; i++)
      r.view.entryAdded(rx(i, `n${String(i).padStart(8, "0")}\n`));
    await settle();
    // Ten characters a frame within the 4096 of one draw: the newest 410 frames.
    expect(r.text().length).toBe(4100);
    expect(r.text().endsWith("n00002000\n")).toBe(true);
    expect(r.counter.at(-1)).toBe("2000/2000");
  });

  it("matches frames that share an element one by one", () => {
    const r = rig({ raw: "^a", regex: true }, [
      rx(1, "ab a\n"),
      rx(2, "ac\n"),
      rx(3, "x\n"),
    ]);
    expect(r.text()).toBe("ab a\nac\n");
    expect(r.marks()).toEqual(["a", "a"]);
    expect(r.view.area.querySelectorAll(".rx-line").length).toBeLessThan(2);
  });

  it("marks the lines of a hidden view once it is shown", async () => {
    const r = rig({ raw: "hit" });
    r.view.hidden = true;
    r.view.entryAdded(rx(1, "a hit\n"));
    r.view.entryAdded(rx(2, "another hit\n"));
    await settle();
    expect(r.text()).toBe("a hit\nanother hit\n");
    expect(r.marks()).toEqual([]);
    r.view.showHighlights();
    expect(r.marks()).toEqual(["hit", "hit"]);
    expect(r.text()).toBe("a hit\nanother hit\n");
  });

  it("empties on Clear, with 0/0 under a highlighter", () => {
    const r = rig({ raw: "a" }, [rx(1, "a\n")]);
    r.view.clear();
    expect(r.shown()).toEqual([]);
    expect(r.counter.at(-1)).toBe("0/0");
  });
});
