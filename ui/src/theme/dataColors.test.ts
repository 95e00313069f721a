import { beforeEach, describe, expect, it } from "vitest";
import {
  applyHighlight,
  effectiveDataColors,
  removeDataColors,
  storeDataColors,
  THEME_COLORS_KEY,
} from "./dataColors";
import { themeEntry } from "./themeCatalog";

describe("data colours", () => {
  beforeEach(() => localStorage.clear());

  it("overlays a stored entry on the catalog colours", () => {
    localStorage.setItem(
      THEME_COLORS_KEY,
      '{"dark":{"rxColor":"#111111","txColor":5},"light":[1]}',
    );
    expect(effectiveDataColors(localStorage, "dark")).toEqual({
      ...themeEntry("dark")!.colors,
      rxColor: "#111111",
    });
    expect(effectiveDataColors(localStorage, "light")).toEqual(
      themeEntry("light")!.colors,
    );
    expect(effectiveDataColors(localStorage, "unknown")).toEqual(
      themeEntry("light")!.colors,
    );
  });

  it("counts unreadable stored colours as none", () => {
    localStorage.setItem(THEME_COLORS_KEY, "{broken");
    expect(effectiveDataColors(localStorage, "moss")).toEqual(
      themeEntry("moss")!.colors,
    );
  });

  it("stores one theme's entry beside the others and removes only existing ones", () => {
    localStorage.setItem(THEME_COLORS_KEY, '{"moss":{"rxColor":"#000000"}}');
    storeDataColors(localStorage, "dark", {
      ...themeEntry("dark")!.colors,
      txColor: "#ffffff",
    });
    expect(
      Object.keys(JSON.parse(localStorage.getItem(THEME_COLORS_KEY)!)),
    ).toEqual(["moss", "dark"]);
    expect(removeDataColors(localStorage, "dark")).toBe(true);
    const before = localStorage.getItem(THEME_COLORS_KEY);
    localStorage.setItem(THEME_COLORS_KEY, before + " ");
    expect(removeDataColors(localStorage, "light")).toBe(false);
    expect(localStorage.getItem(THEME_COLORS_KEY)).toBe(before + " ");
  });

  it("sets the highlight background by the colour theme's type", () => {
    applyHighlight(document.body, "#ff0000", "dark");
    expect(document.body.style.getPropertyValue("--filter-hit-bg")).toBe(
      "rgba(255,0,0,0.28)",
    );
    applyHighlight(document.body, "#f00", "light");
    expect(document.body.style.getPropertyValue("--filter-hit-bg")).toBe(
      "rgba(255,0,0,0.42)",
    );
  });
});
