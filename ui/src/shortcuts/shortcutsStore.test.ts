import { createPinia, setActivePinia } from "pinia";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SHORTCUT_ACTIONS, type ShortcutAction } from "./bindings";

async function setup(stored?: string) {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem("serial.shortcuts", stored);
  vi.resetModules();
  setActivePinia(createPinia());
  const { useShortcutsStore } = await import("./shortcutsStore");
  const { usePreferencesStore } = await import("../settings/preferences");
  const store = useShortcutsStore();
  const ran: ShortcutAction[] = [];
  const handlers = Object.fromEntries(
    SHORTCUT_ACTIONS.map((a) => [a, () => void ran.push(a)]),
  ) as unknown as Record<ShortcutAction, () => void>;
  const unregister = store.register(handlers);
  return { store, ran, unregister, preferences: usePreferencesStore() };
}

function press(
  target: EventTarget,
  key: string,
  mods: Partial<KeyboardEventInit> = {},
): KeyboardEvent {
  const e = new KeyboardEvent("keydown", {
    key,
    bubbles: true,
    cancelable: true,
    ...mods,
  });
  target.dispatchEvent(e);
  return e;
}

describe("shortcut key listener", () => {
  let cleanup = () => {};
  beforeEach(() => {
    document.body.innerHTML =
      '<input id="field" type="text"><button id="btn">b</button><div id="plain" tabindex="0"></div>';
  });
  afterEach(() => cleanup());

  const el = (id: string) => document.getElementById(id)!;

  it("runs bound actions, leaving plain keys to text fields and buttons", async () => {
    const { ran, unregister } = await setup();
    cleanup = unregister;
    expect(press(el("plain"), "a").defaultPrevented).toBe(true);
    expect(press(el("field"), "a").defaultPrevented).toBe(false);
    expect(press(el("btn"), " ").defaultPrevented).toBe(false);
    expect(press(el("field"), "l", { ctrlKey: true }).defaultPrevented).toBe(
      true,
    );
    press(el("plain"), "a", { repeat: true });
    press(el("plain"), "q", { ctrlKey: true });
    expect(ran).toEqual(["fitWave", "clearReceive"]);
  });

  it("blocks reload keys and Ctrl+wheel in every state", async () => {
    const { store, unregister } = await setup();
    cleanup = unregister;
    store.welcomeShown = true;
    expect(press(el("plain"), "F5").defaultPrevented).toBe(true);
    expect(press(el("field"), "R", { ctrlKey: true }).defaultPrevented).toBe(
      true,
    );
    const wheel = new WheelEvent("wheel", {
      ctrlKey: true,
      cancelable: true,
      bubbles: true,
    });
    // The test DOM's wheel events carry no modifier state of their own.
    Object.defineProperty(wheel, "ctrlKey", { value: true });
    el("plain").dispatchEvent(wheel);
    expect(wheel.defaultPrevented).toBe(true);
    expect(press(el("plain"), "a").defaultPrevented).toBe(false);
  });

  it("lets only its own toggle through while the settings dialog is open", async () => {
    const { ran, preferences, unregister } = await setup();
    cleanup = unregister;
    preferences.open = true;
    press(el("plain"), "l", { ctrlKey: true });
    press(el("plain"), ",", { ctrlKey: true });
    expect(ran).toEqual(["toggleSettings"]);
  });

  it("records a binding, keeping lone modifiers and ending on Escape", async () => {
    const { store, ran, unregister } = await setup();
    cleanup = unregister;
    store.recording = "search";
    press(el("btn"), "Control", { ctrlKey: true });
    expect(store.recording).toBe("search");
    press(el("btn"), "o", { ctrlKey: true });
    expect(store.bindings.search).toBe("Mod+O");
    expect(store.bindings.togglePort).toBe("");
    expect(store.conflict).toBe("togglePort");
    expect(JSON.parse(localStorage.getItem("serial.shortcuts")!).search).toBe(
      "Mod+O",
    );
    store.recording = "fitWave";
    press(el("btn"), "Escape");
    expect(store.recording).toBe("");
    expect(store.bindings.fitWave).toBe("A");
    expect(ran).toEqual([]);
    press(el("plain"), "o", { ctrlKey: true });
    expect(ran).toEqual(["search"]);
  });

  it("loads stored bindings and restores defaults", async () => {
    const { store, unregister } = await setup('{"fitWave":"Space"}');
    cleanup = unregister;
    expect(store.bindings.pauseWave).toBe("");
    expect(store.isDefault()).toBe(false);
    store.restore("pauseWave");
    expect(store.bindings.fitWave).toBe("");
    store.restoreAll();
    expect(store.isDefault()).toBe(true);
    expect(store.conflict).toBe("");
  });
});
