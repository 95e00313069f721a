import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { WaveChannelRecord } from "../core/contract";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

const record = (index: number, end: number): WaveChannelRecord => ({
  name: `CH${index + 1}`,
  color: "#2784cc",
  visible: true,
  gain: 1,
  offset: 0,
  base: 0,
  end,
  min: -2,
  max: 4,
  mean: 1,
  last: 3,
});

function answerSummary(shell: FakeShell, channels: WaveChannelRecord[]) {
  shell.handlers.set("wave_summary", () => ({
    ok: true,
    value: {
      generation: 0,
      revision: 0,
      protocol: "auto",
      detected: null,
      paused: false,
      channels,
    },
  }));
  shell.handlers.set("wave_view", (args) => ({
    ok: true,
    value: {
      generation: 0,
      revision: 0,
      request: args.request,
      traces: [],
      min: null,
      max: null,
    },
  }));
}

// Vue, Pinia and the components load after the fake shell, so all see the same in-shell flag.
async function mountWith(
  component: string,
  props: Record<string, unknown> = {},
) {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia, setActivePinia } = await import("pinia");
  const pinia = createPinia();
  setActivePinia(pinia);
  const { useWaveformStore } = await import("./waveformStore");
  const store = useWaveformStore();
  store.visible = true;
  await store.refresh();
  const { default: Component } = await import(`./${component}.vue`);
  const wrapper = mount(Component, {
    props,
    global: { plugins: [pinia] },
    attachTo: document.body,
  });
  await flush();
  return { wrapper, store };
}

describe("chart components", () => {
  let shell: FakeShell;
  beforeEach(() => {
    localStorage.clear();
    document.body.innerHTML = "";
    shell = installFakeShell();
  });
  afterEach(removeFakeShell);

  it("steps the overview with End, Home, + and -", async () => {
    answerSummary(shell, [record(0, 10_000)]);
    const { wrapper, store } = await mountWith("WaveOverview");
    const strip = wrapper.get(".wave-overview");
    await strip.trigger("keydown", { key: "Home" });
    expect([store.start, store.span, store.following]).toEqual([0, 500, false]);
    await strip.trigger("keydown", { key: "End" });
    expect([store.start, store.span, store.following]).toEqual([
      9_500,
      500,
      true,
    ]);
    store.range(1_000, 500);
    await strip.trigger("keydown", { key: "+" });
    expect([store.start, store.span]).toEqual([1_050, 400]);
    await strip.trigger("keydown", { key: "-" });
    expect([store.start, store.span]).toEqual([1_000, 500]);
    expect(strip.attributes("aria-valuetext")).toBe("可见样本 1000 至 1499");
    expect(wrapper.emitted("interact")).toHaveLength(4);
    wrapper.unmount();
  });

  it("ignores keys while the strip is empty and says it is waiting", async () => {
    answerSummary(shell, [record(0, 0)]);
    const { wrapper, store } = await mountWith("WaveOverview");
    const strip = wrapper.get(".wave-overview");
    await strip.trigger("keydown", { key: "End" });
    expect(wrapper.emitted("interact")).toBeUndefined();
    expect([
      store.start,
      strip.attributes("aria-disabled"),
      strip.text(),
    ]).toEqual([0, "true", "等待数据"]);
    wrapper.unmount();
  });

  it("shows the stored gain again after the core refuses 0", async () => {
    answerSummary(shell, [
      { ...record(0, 2_000_000), base: 2_000_000 - 1_048_576 },
    ]);
    shell.handlers.set("wave_channel", () => ({
      ok: false,
      error: { code: "error.wave.channel", params: { detail: "0" } },
    }));
    const { wrapper, store } = await mountWith("ChannelEditor");
    store.selected = 0;
    await flush();
    const gain = wrapper.get<HTMLInputElement>('input[data-field="gain"]');
    gain.element.value = "0";
    await gain.trigger("change");
    await flush(30);
    expect(
      shell.calls.find((c) => c.cmd === "wave_channel")?.args.channel,
    ).toMatchObject({ gain: 0, name: "CH1" });
    expect(gain.element.value).toBe("1");
    expect(store.error).toBe("通道参数无效: 0");
    expect(wrapper.text()).toContain("1048576 / 2000000");
    wrapper.unmount();
  });

  it("keeps the hover read-out across refreshes of the same generation", async () => {
    answerSummary(shell, [record(0, 10_000)]);
    shell.handlers.set("wave_cursor", () => ({ ok: true, value: [1.5] }));
    for (const [key, value] of [
      ["clientWidth", 800],
      ["clientHeight", 400],
    ] as const)
      Object.defineProperty(HTMLElement.prototype, key, {
        configurable: true,
        get: () => value,
      });
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      const { wrapper, store } = await mountWith("WaveformPanel");
      const panel = wrapper.get(".wave-panel");
      await panel.trigger("pointermove", {
        clientX: 400,
        clientY: 100,
        buttons: 0,
      });
      await new Promise((r) => setTimeout(r, 20));
      await flush();
      expect(store.cursor?.values).toEqual([1.5]);
      await store.refresh();
      await flush();
      expect(wrapper.find(".wave-tooltip").text()).toContain("1.500");
      wrapper.unmount();
    } finally {
      quiet.mockRestore();
      for (const key of ["clientWidth", "clientHeight"])
        Reflect.deleteProperty(HTMLElement.prototype, key);
    }
  });

  it("focuses the menu's first item, cycles with the arrows and closes on Escape", async () => {
    answerSummary(shell, [record(0, 100)]);
    const { wrapper } = await mountWith("ChartContextMenu", { x: 10, y: 10 });
    const focused = () => document.activeElement?.textContent?.trim();
    expect(focused()).toBe("Auto");
    await wrapper.get(".wave-menu").trigger("keydown", { key: "ArrowUp" });
    expect(focused()).toBe("清空数据");
    await wrapper.get(".wave-menu").trigger("keydown", { key: "ArrowDown" });
    expect(focused()).toBe("Auto");
    await wrapper.get(".wave-menu").trigger("keydown", { key: "Escape" });
    expect(wrapper.emitted("close")).toHaveLength(1);
    wrapper.unmount();
  });
});
