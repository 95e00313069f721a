import { createPinia, setActivePinia } from "pinia";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { nextTick } from "vue";
import { removeFakeShell } from "../testing/fakeShell";

async function freshStore(entries: Record<string, string> = {}) {
  localStorage.clear();
  for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  vi.resetModules();
  const { usePreferencesStore } = await import("./preferences");
  const { getLanguage } = await import("../i18n/language");
  setActivePinia(createPinia());
  return { store: usePreferencesStore(), getLanguage };
}

const storedRecord = () =>
  JSON.parse(localStorage.getItem("serial.preferences.v2") ?? "{}");

describe("preferences store", () => {
  beforeEach(removeFakeShell);

  it("saves by merging, so fields of other versions survive", async () => {
    const { store } = await freshStore({
      "serial.preferences.v2": '{"theme":"dark","extra":1}',
    });
    store.values.wheelZoom = true;
    await nextTick();
    expect(storedRecord()).toMatchObject({
      theme: "dark",
      wheelZoom: true,
      extra: 1,
    });
  });

  it("applies density and language, persisting the language", async () => {
    const { store, getLanguage } = await freshStore();
    store.values.density = "comfortable";
    store.values.language = "en";
    await nextTick();
    expect(document.documentElement.getAttribute("data-density")).toBe(
      "comfortable",
    );
    expect(getLanguage()).toBe("en");
    expect(localStorage.getItem("serialLang")).toBe("en");
  });

  it("hands the effective theme to the bound setter", async () => {
    const { store } = await freshStore({
      "serial.preferences.v2": '{"theme":"moss"}',
    });
    const setter = vi.fn();
    store.bindTheme(setter);
    expect(setter).toHaveBeenLastCalledWith("moss");
    store.values.theme = "system";
    await nextTick();
    expect(setter).toHaveBeenLastCalledWith("light");
  });

  it.each([
    ["unknown", "appearance"],
    ["scripts", "scripts"],
  ])(
    "opens stored section %s as %s and remembers changes",
    async (storedSection, expected) => {
      const { store } = await freshStore({
        "serial.settings.section": storedSection,
      });
      expect(store.section).toBe(expected);
      expect(store.open).toBe(false);
      expect(store.renderer).toBe("Canvas2D");
      store.section = "about";
      await nextTick();
      expect(localStorage.getItem("serial.settings.section")).toBe("about");
    },
  );
});
