import { createPinia, setActivePinia } from "pinia";
import { beforeEach, describe, expect, it } from "vitest";
import { setLanguage } from "../i18n/language";
import { MAIN_VIEW, useFilterStore } from "./filterStore";

describe("the receive tabs", () => {
  beforeEach(() => {
    setActivePinia(createPinia());
    setLanguage("en");
  });

  it("numbers new filter views, activates them, and goes back to main when the active one closes", () => {
    const f = useFilterStore();
    expect(f.addFilterView()).toBe("v1");
    expect(f.addFilterView()).toBe("v2");
    expect(f.tabs.map((t) => t.name)).toEqual(["main", "Filter 1", "Filter 2"]);
    expect(f.activeViewId).toBe("v2");
    f.activateView("v1");
    f.closeFilterView("v1");
    expect(f.activeViewId).toBe(MAIN_VIEW);
    f.closeFilterView(MAIN_VIEW);
    expect(f.tabs.map((t) => t.id)).toEqual([MAIN_VIEW, "v2"]);
    expect(f.addFilterView()).toBe("v3");
  });

  it("renames with the trimmed text and keeps the old name for an empty one", () => {
    const f = useFilterStore();
    f.renameTab(MAIN_VIEW, "  device  ");
    f.renameTab(MAIN_VIEW, "   ");
    expect(f.tabs[0].name).toBe("device");
  });

  it("opens and closes the search bar, unless the stream panel takes the shortcut", () => {
    const f = useFilterStore();
    f.toggleSearch();
    expect(f.searchOpen).toBe(true);
    f.toggleSearch();
    expect(f.searchOpen).toBe(false);
    let asked = 0;
    f.redirectSearch(() => (asked++, true));
    f.toggleSearch();
    expect([f.searchOpen, asked]).toEqual([false, 1]);
    f.redirectSearch(() => false);
    f.toggleSearch(true);
    expect(f.searchOpen).toBe(true);
  });
});
