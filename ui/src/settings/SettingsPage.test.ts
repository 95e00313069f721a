import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flush, installFakeShell, removeFakeShell } from "../testing/fakeShell";

async function mountPage(stored: Record<string, string> = {}) {
  localStorage.clear();
  localStorage.setItem("serialLang", "en");
  for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia, setActivePinia } = await import("pinia");
  const pinia = createPinia();
  setActivePinia(pinia);
  const { default: SettingsPage } = await import("./SettingsPage.vue");
  const { usePreferencesStore } = await import("./preferences");
  const { useShortcutsStore } = await import("../shortcuts/shortcutsStore");
  const wrapper = mount(SettingsPage, {
    global: { plugins: [pinia] },
    attachTo: document.body,
  });
  const preferences = usePreferencesStore();
  const shortcuts = useShortcutsStore();
  const { SHORTCUT_ACTIONS } = await import("../shortcuts/bindings");
  const unregister = shortcuts.register(
    Object.fromEntries(SHORTCUT_ACTIONS.map((a) => [a, () => {}])) as never,
  );
  preferences.open = true;
  await flush(5);
  return { wrapper, preferences, shortcuts, unregister };
}

const el = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;
const key = (target: Element, k: string) =>
  target.dispatchEvent(
    new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }),
  );
const stored = () =>
  JSON.parse(localStorage.getItem("serial.preferences.v2") ?? "{}");

describe("settings dialog", () => {
  let cleanup = () => {};
  beforeEach(() => {
    document.body.innerHTML = "";
    installFakeShell();
  });
  afterEach(() => {
    cleanup();
    removeFakeShell();
  });

  it("opens on Appearance for an unknown stored section and moves through the tabs by keys", async () => {
    const page = await mountPage({ "serial.settings.section": "unknown" });
    cleanup = () => (page.unregister(), page.wrapper.unmount());
    expect(page.preferences.section).toBe("appearance");
    key(el("settingsTab-appearance"), "ArrowDown");
    await flush(2);
    expect(page.preferences.section).toBe("behaviour");
    expect(document.activeElement).toBe(el("settingsTab-behaviour"));
    key(el("settingsTab-behaviour"), "End");
    await flush(2);
    expect(page.preferences.section).toBe("about");
    expect(localStorage.getItem("serial.settings.section")).toBe("about");
    key(el("settingsTab-about"), "ArrowDown");
    await flush(2);
    expect(page.preferences.section).toBe("about");
  });

  it("stores a grid opacity only when it is a whole number from 0 to 100", async () => {
    const page = await mountPage();
    cleanup = () => (page.unregister(), page.wrapper.unmount());
    const input = el<HTMLInputElement>("majorGridOpacity");
    input.value = "100";
    input.dispatchEvent(new Event("input"));
    await flush(2);
    expect(stored().majorGridOpacity).toBe(100);
    input.value = "150";
    input.dispatchEvent(new Event("input"));
    await flush(2);
    expect(stored().majorGridOpacity).toBe(100);
    input.dispatchEvent(new Event("blur"));
    await flush(2);
    expect(input.value).toBe("100");
  });

  it("sets a preference through the segmented control, by click and by arrow key", async () => {
    const page = await mountPage();
    cleanup = () => (page.unregister(), page.wrapper.unmount());
    const group = el("densitySelect").closest(".inline-choices")!;
    const radios = () =>
      Array.from(group.querySelectorAll<HTMLButtonElement>('[role="radio"]'));
    expect(radios().map((r) => r.textContent?.trim())).toEqual([
      "Compact",
      "Comfortable",
    ]);
    radios()[1].click();
    await flush(2);
    expect(page.preferences.values.density).toBe("comfortable");
    expect(document.documentElement.getAttribute("data-density")).toBe(
      "comfortable",
    );
    key(radios()[1], "ArrowRight");
    await flush(2);
    expect(page.preferences.values.density).toBe("compact");
    expect(document.activeElement).toBe(radios()[0]);
    expect(radios().map((r) => r.tabIndex)).toEqual([0, -1]);
  });

  it("keeps the dialog on Escape while recording, and closes on the next Escape", async () => {
    const page = await mountPage({ "serial.settings.section": "shortcuts" });
    cleanup = () => (page.unregister(), page.wrapper.unmount());
    const binding = document.querySelector<HTMLButtonElement>(
      '[data-binding="send"]',
    )!;
    binding.click();
    await flush(2);
    expect(binding.textContent?.trim()).toBe("Press a shortcut…");
    key(binding, "Escape");
    await flush(2);
    expect(page.shortcuts.recording).toBe("");
    expect(page.preferences.open).toBe(true);
    key(binding, "Escape");
    await flush(2);
    expect(page.preferences.open).toBe(false);
  });
});
