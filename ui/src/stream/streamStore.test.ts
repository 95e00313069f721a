import { createPinia, setActivePinia } from "pinia";
import { beforeEach, describe, expect, it } from "vitest";
import { STREAM_KEY } from "./streamRecord";
import { useStreamStore } from "./streamStore";

const text = (s: string) => new TextEncoder().encode(s);
const settle = () => new Promise((r) => setTimeout(r, 0));

describe("the stream store", () => {
  beforeEach(() => {
    localStorage.clear();
    setActivePinia(createPinia());
  });

  it("keeps the newest 20000 raw rows", async () => {
    const s = useStreamStore();
    for (let i = 0; i < 20001; i++) s.add("rx", Uint8Array.of(i & 0xff));
    await settle();
    expect(s.rows).toHaveLength(20000);
    expect(s.rows[0].idx).toBe(2);
    expect(s.rows.at(-1)!.idx).toBe(20001);
    expect(s.dropped).toBe(1);
  });

  it("keeps at most 16 MiB of raw data, always the newest row", async () => {
    const s = useStreamStore();
    const big = new Uint8Array(6 * 1024 * 1024);
    for (let i = 0; i < 3; i++) s.add("rx", big);
    s.add("tx", new Uint8Array(0));
    await settle();
    expect(s.rows.map((r) => r.idx)).toEqual([2, 3]);
    s.add("rx", new Uint8Array(17 * 1024 * 1024));
    await settle();
    expect(s.rows.map((r) => r.idx)).toEqual([4]);
  });

  it("decodes only while open, dropping the first frame after opening", () => {
    const s = useStreamStore();
    s.setMode("firewater");
    s.feed(text("a:1\nb:2\n"));
    expect(s.frames).toHaveLength(0);
    s.toggle();
    s.feed(text("a:1\nb:2\n"));
    expect(s.frames.map((f) => f.values)).toEqual([[2]]);
  });

  it("gives named JSON channels their own columns, missing ones NaN", () => {
    const s = useStreamStore();
    s.setMode("json");
    s.toggle(true);
    s.feed(
      text(
        '{"v":[0]}{"ch":{"temp":25.3,"rpm":1200}}{"ch":{"rpm":1300,"volt":3.3}}',
      ),
    );
    expect(s.channelKeys).toEqual(["temp", "rpm", "volt"]);
    expect(s.channels).toBe(3);
    expect(s.frames.map((f) => f.values)).toEqual([
      [25.3, 1200],
      [NaN, 1300, 3.3],
    ]);
  });

  it("stores open, height and view mode, reading them defensively", async () => {
    localStorage.setItem(
      STREAM_KEY,
      JSON.stringify({ open: "yes", height: 300, parse: 0 }),
    );
    const s = useStreamStore();
    expect([s.open, s.height, s.parse]).toEqual([false, 300, true]);
    s.toggle();
    s.parse = false;
    await settle();
    expect(JSON.parse(localStorage.getItem(STREAM_KEY)!)).toEqual({
      open: true,
      height: 300,
      parse: false,
    });
  });

  it("clears rows, frames and columns but keeps counting what was dropped", async () => {
    const s = useStreamStore();
    for (let i = 0; i < 20001; i++) s.add("rx", Uint8Array.of(1));
    await settle();
    s.clear();
    s.add("tx", Uint8Array.of(2), 1234);
    expect(s.rows).toEqual([
      { idx: 1, at: 1234, type: "tx", data: Uint8Array.of(2) },
    ]);
    expect(s.dropped).toBe(1);
  });
});
