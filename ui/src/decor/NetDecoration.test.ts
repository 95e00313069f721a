import { mount } from "@vue/test-utils";
import { createPinia, setActivePinia } from "pinia";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { nextTick } from "vue";
import { useWelcomeStore } from "../app/welcome/welcomeState";
import { usePreferencesStore } from "../settings/preferences";
import { usePortListStore } from "../terminal/ports/portListStore";
import NetDecoration from "./NetDecoration.vue";

// Frames run only when the test says so, and every request is counted.
let queued = new Map<number, (now: number) => void>();
let requests = 0;
let reduce = false;

beforeEach(() => {
  queued = new Map();
  requests = 0;
  vi.stubGlobal("requestAnimationFrame", (cb: (now: number) => void) => {
    queued.set(++requests, cb);
    return requests;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => queued.delete(id));
  vi.stubGlobal("matchMedia", (q: string) => ({
    matches: q.includes("reduced-motion") ? reduce : false,
    addEventListener() {},
    removeEventListener() {},
  }));
});

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = "";
});

function runFrames(n: number): void {
  for (let i = 0; i < n; i++) {
    const due = Array.from(queued.values());
    queued.clear();
    due.forEach((cb) => cb(16 * (i + 1)));
  }
}

async function mounted() {
  const pinia = createPinia();
  setActivePinia(pinia);
  // A returning user: no welcome over the window.
  useWelcomeStore().open = false;
  const ports = usePortListStore();
  ports.selected = "UDP";
  const wrapper = mount(NetDecoration, {
    global: { plugins: [pinia] },
    attachTo: document.body,
  });
  await nextTick();
  await nextTick();
  return {
    wrapper,
    ports,
    preferences: usePreferencesStore(),
    welcome: useWelcomeStore(),
  };
}

describe("network decoration", () => {
  it("keeps asking for frames while shown and stops when hidden or covered by the settings or the welcome", async () => {
    reduce = false;
    const { wrapper, ports, preferences, welcome } = await mounted();
    expect(wrapper.attributes("data-running")).toBe("true");
    runFrames(5);
    expect(queued.size).toBe(1);

    preferences.open = true;
    await nextTick();
    const before = requests;
    runFrames(5);
    expect(requests).toBe(before);

    preferences.open = false;
    welcome.open = true;
    await nextTick();
    runFrames(5);
    expect(requests).toBe(before);

    welcome.open = false;
    await nextTick();
    expect(queued.size).toBe(1);
    ports.selected = "/dev/ttyS0";
    await nextTick();
    await nextTick();
    expect(wrapper.attributes("data-running")).toBe("false");
    runFrames(3);
    expect(queued.size).toBe(0);
    wrapper.unmount();
  });

  it("under reduced motion draws one still frame and asks for no more", async () => {
    reduce = true;
    const { wrapper } = await mounted();
    expect(wrapper.attributes("data-running")).toBe("false");
    runFrames(1);
    const after = requests;
    expect(after).toBeGreaterThan(0);
    runFrames(5);
    expect(requests).toBe(after);
    wrapper.unmount();
  });
});
