import { createPinia, setActivePinia } from "pinia";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { usePreferencesStore } from "../settings/preferences";
import { installAboutLink } from "./aboutLink";

describe("#about link", () => {
  let undo: () => void = () => {};
  beforeEach(() => {
    localStorage.clear();
    setActivePinia(createPinia());
  });
  afterEach(() => undo());

  it("opens the About section on load and on a later hash change, and clears the hash", () => {
    const preferences = usePreferencesStore();
    window.location.hash = "#about";
    undo = installAboutLink();
    expect(preferences.open).toBe(true);
    expect(preferences.section).toBe("about");
    expect(window.location.hash).toBe("");

    preferences.open = false;
    window.location.hash = "#about";
    window.dispatchEvent(new HashChangeEvent("hashchange"));
    expect(preferences.open).toBe(true);
  });

  it("leaves other addresses alone", () => {
    const preferences = usePreferencesStore();
    window.location.hash = "#help";
    undo = installAboutLink();
    expect(preferences.open).toBe(false);
  });
});
