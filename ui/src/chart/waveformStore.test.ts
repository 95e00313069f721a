import { createPinia, setActivePinia } from "pinia";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { WaveChannelRecord, WaveSummary } from "../core/contract";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

function channel(index: number, base: number, end: number): WaveChannelRecord {
  return {
    name: `CH${index + 1}`,
    color: "#2784cc",
    visible: true,
    gain: 1,
    offset: 0,
    base,
    end,
    min: 0,
    max: 1,
    mean: 0.5,
    last: 1,
  };
}

interface Core {
  summary: WaveSummary;
}

function fakeCore(shell: FakeShell, channels: WaveChannelRecord[] = []): Core {
  const core: Core = {
    summary: {
      generation: 0,
      revision: 0,
      protocol: "auto",
      detected: null,
      paused: false,
      channels,
    },
  };
  shell.handlers.set("wave_summary", () => ({
    ok: true,
    value: structuredClone(core.summary),
  }));
  shell.handlers.set("wave_view", (args) => ({
    ok: true,
    value: {
      generation: core.summary.generation,
      revision: core.summary.revision,
      request: args.request,
      traces: [],
      min: null,
      max: null,
    },
  }));
  shell.handlers.set("wave_pause", (args) => {
    core.summary.paused = args.paused as boolean;
    return { ok: true, value: null };
  });
  return core;
}

async function loadStore() {
  vi.resetModules();
  const { useWaveformStore } = await import("./waveformStore");
  setActivePinia(createPinia());
  const store = useWaveformStore();
  store.visible = true;
  return store;
}

const viewCalls = (shell: FakeShell) =>
  shell.calls.filter((c) => c.cmd === "wave_view");

describe("waveform store", () => {
  let shell: FakeShell;
  beforeEach(() => {
    localStorage.clear();
    shell = installFakeShell();
  });
  afterEach(removeFakeShell);

  it("shows the window 0..499 and ignores fit-all without channels", async () => {
    fakeCore(shell);
    const store = await loadStore();
    await store.refresh();
    expect([store.start, store.span, store.following]).toEqual([0, 500, true]);
    store.fitAll();
    expect(store.fitting).toBe(false);
  });

  it("follows the newest samples, widening the view only into retained samples", async () => {
    fakeCore(shell, [channel(0, 0, 10_000)]);
    const store = await loadStore();
    await store.refresh();
    expect([store.start, store.span]).toEqual([9_500, 500]);
    expect(viewCalls(shell)[0].args).toMatchObject({
      start: 9_000,
      end: 9_999,
      width: 1_600,
    });
  });

  it("leaves following when panned off the end and resumes when panned back", async () => {
    fakeCore(shell, [channel(0, 0, 10_000)]);
    const store = await loadStore();
    await store.refresh();
    store.range(store.start - 1);
    expect(store.following).toBe(false);
    store.range(store.start + 1);
    expect(store.following).toBe(true);
  });

  it("collapses a burst of refresh requests into one more round", async () => {
    fakeCore(shell, [channel(0, 0, 100)]);
    const store = await loadStore();
    shell.handlers.set("wave_summary", () => "pending");
    const first = store.refresh();
    for (let i = 0; i < 5; i++) void store.refresh();
    fakeCore(shell, [channel(0, 0, 100)]);
    shell.pending("wave_summary")?.resolve({
      ok: true,
      value: structuredClone({
        ...store.summary,
        channels: [channel(0, 0, 100)],
      }),
    });
    await first;
    expect(shell.names().filter((n) => n === "wave_summary")).toHaveLength(2);
  });

  it.each([
    [
      "an older request",
      (req: number) => ({ request: req, generation: 0 }),
      true,
    ],
    [
      "another generation",
      (req: number) => ({ request: req, generation: 7 }),
      false,
    ],
  ])("ignores a view answer with %s", async (_name, answer, invalidate) => {
    fakeCore(shell, [channel(0, 0, 1_000)]);
    const store = await loadStore();
    shell.handlers.set("wave_view", () => "pending");
    const done = store.refresh();
    await flush();
    const call = viewCalls(shell)[0];
    if (invalidate) void store.invalidate();
    call.resolve({
      ok: true,
      value: {
        ...answer(call.args.request as number),
        revision: 0,
        traces: [{ channel: 0, points: [[999, 1]] }],
        min: 1,
        max: 1,
      },
    });
    await flush();
    expect(store.view).toBeNull();
    // The next round is answered normally.
    fakeCore(shell, [channel(0, 0, 1_000)]);
    const next = viewCalls(shell)[1];
    next.resolve({
      ok: true,
      value: {
        request: next.args.request,
        generation: 0,
        revision: 0,
        traces: [],
        min: null,
        max: null,
      },
    });
    await done;
    expect(store.view?.request).toBe(next.args.request);
  });

  it("drops a view that a mutation overtook", async () => {
    fakeCore(shell, [channel(0, 0, 1_000)]);
    const store = await loadStore();
    shell.handlers.set("wave_view", () => "pending");
    const done = store.refresh();
    await flush();
    await store.protocol("json");
    const call = viewCalls(shell)[0];
    call.resolve({
      ok: true,
      value: {
        request: call.args.request,
        generation: 0,
        revision: 0,
        traces: [],
        min: null,
        max: null,
      },
    });
    await flush();
    expect(store.view).toBeNull();
    fakeCore(shell, [channel(0, 0, 1_000)]);
    for (const c of viewCalls(shell).slice(1))
      c.resolve({
        ok: true,
        value: {
          request: c.args.request,
          generation: 0,
          revision: 0,
          traces: [],
          min: null,
          max: null,
        },
      });
    await done;
  });

  it("keeps Auto's window when a fit-all view arrives after it", async () => {
    fakeCore(shell, [channel(0, 0, 10_000)]);
    const store = await loadStore();
    await store.refresh();
    shell.handlers.set("wave_view", () => "pending");
    store.fitAll();
    await flush();
    store.auto();
    const call = viewCalls(shell).at(-1)!;
    fakeCore(shell, [channel(0, 0, 10_000)]);
    call.resolve({
      ok: true,
      value: {
        request: call.args.request,
        generation: 0,
        revision: 0,
        traces: [],
        min: null,
        max: null,
      },
    });
    await store.refresh();
    expect([store.start, store.span, store.following]).toEqual([
      9_500,
      500,
      true,
    ]);
  });

  it("toggles pause twice from fresh summaries, ending unpaused", async () => {
    const core = fakeCore(shell, [channel(0, 0, 10)]);
    const store = await loadStore();
    await Promise.all([store.pause(), store.pause()]);
    expect(
      shell.calls
        .filter((c) => c.cmd === "wave_pause")
        .map((c) => c.args.paused),
    ).toEqual([true, false]);
    expect(core.summary.paused).toBe(false);
  });

  it("shows a failed mutation's message until the next one succeeds", async () => {
    fakeCore(shell, [channel(0, 0, 10)]);
    const store = await loadStore();
    shell.handlers.set("wave_protocol", () => ({
      ok: false,
      error: { code: "error.wave.protocol", params: { detail: "x" } },
    }));
    await store.protocol("json");
    expect(store.error).toBe("不支持的波形协议: x");
    await store.pause();
    expect(store.error).toBe("");
  });

  it("sends a channel edit as the fresh record with the edited field", async () => {
    const core = fakeCore(shell, [channel(0, 0, 10), channel(1, 0, 10)]);
    const store = await loadStore();
    core.summary.channels[1].name = "rpm";
    await store.channel(1, { gain: 2 });
    await store.channel(5, { gain: 2 });
    const edits = shell.calls.filter((c) => c.cmd === "wave_channel");
    expect(edits).toHaveLength(1);
    expect(edits[0].args).toEqual({
      index: 1,
      channel: { ...channel(1, 0, 10), name: "rpm", gain: 2 },
    });
  });

  it("clears back to following and drops the selection", async () => {
    fakeCore(shell, [channel(0, 0, 10_000)]);
    const store = await loadStore();
    await store.refresh();
    store.selected = 0;
    store.range(100);
    store.manualY = { center: 0, half: 1 };
    await store.clear();
    expect(shell.names()).toContain("wave_clear");
    expect([store.selected, store.following, store.manualY]).toEqual([
      -1,
      true,
      null,
    ]);
  });

  it("fits all retained samples and leaves the mode on a pan", async () => {
    fakeCore(shell, [channel(0, 2_000, 50_000)]);
    const store = await loadStore();
    await store.refresh();
    store.scaleY = 4;
    store.fitAll();
    expect([
      store.fitting,
      store.following,
      store.start,
      store.span,
      store.scaleY,
    ]).toEqual([true, false, 2_000, 48_000, 1]);
    store.range(3_000, 1_000);
    expect(store.fitting).toBe(false);
  });

  it("refuses a CSV export without channels, without calling the core", async () => {
    fakeCore(shell);
    const store = await loadStore();
    await store.refresh();
    expect(await store.exportCsv()).toBe(false);
    expect(store.error).toBe("无数据可导出");
    expect(shell.names()).not.toContain("wave_export_csv");
  });

  it("suggests a timestamped CSV name and returns the core's answer", async () => {
    fakeCore(shell, [channel(0, 0, 10)]);
    shell.handlers.set("wave_export_csv", () => ({ ok: true, value: true }));
    const store = await loadStore();
    await store.refresh();
    expect(await store.exportCsv()).toBe(true);
    expect(shell.pending("wave_export_csv")?.args.filename).toMatch(
      /^wave_\d+\.csv$/,
    );
  });

  it("keeps only the newest hover answer and clears on failure", async () => {
    fakeCore(shell, [channel(0, 0, 10)]);
    const store = await loadStore();
    shell.handlers.set("wave_cursor", () => "pending");
    const older = store.hover(2.4);
    const newer = store.hover(7.6);
    const [a, b] = shell.calls.filter((c) => c.cmd === "wave_cursor");
    expect([a.args.sample, b.args.sample]).toEqual([2, 8]);
    b.resolve({ ok: true, value: [8] });
    a.resolve({ ok: true, value: [2] });
    await Promise.all([older, newer]);
    expect(store.cursor).toEqual({ sample: 8, values: [8] });
    shell.handlers.set("wave_cursor", () => ({
      ok: false,
      error: { code: "error.wave.viewport", params: { detail: "" } },
    }));
    await store.hover(3);
    expect(store.cursor).toBeNull();
  });

  it("fetches no view while hidden and jumps straight to the target", async () => {
    fakeCore(shell, [channel(0, 0, 10_000)]);
    const store = await loadStore();
    store.visible = false;
    await store.refresh();
    expect([store.start, store.span]).toEqual([9_500, 500]);
    expect(viewCalls(shell)).toHaveLength(0);
  });
});
