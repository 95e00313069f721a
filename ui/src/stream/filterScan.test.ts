import { describe, expect, it } from "vitest";
import type { SliceClock } from "../filters/slices";
import { firstAfter, StreamFilterScan } from "./filterScan";

interface Row {
  idx: number;
  text: string;
}

function setup(msPerRead: number) {
  let t = 0;
  let reads = 0;
  const queue: Array<() => void> = [];
  const clock: SliceClock = {
    now: () => {
      reads++;
      return (t += msPerRead);
    },
    later: (fn) => {
      queue.push(fn);
      return () => queue.splice(queue.indexOf(fn), 1);
    },
  };
  let changes = 0;
  const scan = new StreamFilterScan<Row>(() => changes++, clock);
  let tested = 0;
  const test = (s: string) => (tested++, s.includes("hit"));
  return {
    scan,
    queue,
    test,
    tested: () => tested,
    reads: () => reads,
    changes: () => changes,
    drain: () => {
      while (queue.length > 0) queue.shift()!();
    },
  };
}

const rows = (from: number, to: number): Row[] =>
  Array.from({ length: to - from + 1 }, (_, i) => ({
    idx: from + i,
    text: (from + i) % 10 === 0 ? "hit" : "miss",
  }));

describe("the stream filter scan", () => {
  it("scans in slices reading the clock every 64 rows, then only the new rows", () => {
    const s = setup(3);
    const list = rows(1, 1000);
    s.scan.update({ list, key: "hit", test: s.test, text: (r) => r.text });
    expect(s.scan.scanning).toBe(true);
    s.drain();
    expect(s.scan.hits.map((r) => r.idx).slice(0, 3)).toEqual([10, 20, 30]);
    expect(s.scan.hits).toHaveLength(100);
    expect(s.tested()).toBe(1000);
    list.push(...rows(1001, 1010));
    s.scan.update({ list, key: "hit", test: s.test, text: (r) => r.text });
    s.drain();
    expect(s.tested()).toBe(1010);
    expect(s.scan.hits.at(-1)!.idx).toBe(1010);
  });

  it("drops hits of rows that left the front, counting them", () => {
    const s = setup(0);
    const list = rows(1, 100);
    s.scan.update({ list, key: "k", test: s.test, text: (r) => r.text });
    list.splice(0, 35);
    s.scan.update({ list, key: "k", test: s.test, text: (r) => r.text });
    expect(s.scan.hits.map((r) => r.idx)).toEqual([
      40, 50, 60, 70, 80, 90, 100,
    ]);
    expect(s.scan.dropped).toBe(3);
  });

  it.each([
    ["another filter", "other", false],
    ["another list", "k", true],
  ])("starts over for %s", (_n, key, newList) => {
    const s = setup(0);
    const list = rows(1, 50);
    s.scan.update({ list, key: "k", test: s.test, text: (r) => r.text });
    s.scan.update({
      list: newList ? [...list] : list,
      key,
      test: s.test,
      text: (r) => r.text,
    });
    expect(s.tested()).toBe(100);
    expect(s.scan.hits).toHaveLength(5);
  });

  it("starts over after a clear, when the newest index falls below the scanned one", () => {
    const s = setup(0);
    const list = rows(1, 50);
    s.scan.update({ list, key: "k", test: s.test, text: (r) => r.text });
    list.splice(0, list.length, ...rows(1, 20));
    s.scan.update({ list, key: "k", test: s.test, text: (r) => r.text });
    expect(s.scan.hits.map((r) => r.idx)).toEqual([10, 20]);
  });

  it("finds the first row after an index by bisection", () => {
    const list = rows(5, 14);
    expect([
      firstAfter(list, 0),
      firstAfter(list, 5),
      firstAfter(list, 9),
      firstAfter(list, 99),
    ]).toEqual([0, 1, 5, 10]);
  });
});
