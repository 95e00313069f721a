import { describe, expect, it } from "vitest";
import { contrastRatio, highlightBackground, mix, parseHex } from "./color";
import { THEMES, themeDisplayName, themeEntry } from "./themeCatalog";
import { THEME_IDS } from "./themeIds";
import { themeStyleSheet, themeVariables } from "./themeStyles";

const TEXT_ON: ReadonlyArray<[string, string]> = [
  ["--vsc-fg", "--vsc-bg"],
  ["--vsc-fg-muted", "--vsc-bg"],
  ["--vsc-fg-strong", "--vsc-bg"],
  ["--receive-rx-color", "--vsc-bg"],
  ["--receive-tx-color", "--vsc-bg"],
  ["--receive-sys-color", "--vsc-bg"],
  ["--vsc-accent", "--vsc-bg"],
  ["--vsc-danger", "--vsc-bg"],
  ["--vsc-fg", "--vsc-sidebar"],
  ["--vsc-fg-muted", "--vsc-sidebar"],
  ["--vsc-input-fg", "--vsc-input-bg"],
  ["--vsc-btn-fg", "--vsc-btn-bg"],
  ["--vsc-accent-fg", "--vsc-accent"],
  ["--vsc-danger-fg", "--vsc-danger"],
  ["--vsc-warning-fg", "--vsc-warning-bg"],
  ["--vsc-success-fg", "--vsc-success-bg"],
  ["--chart-label", "--chart-bg"],
];

describe("theme palettes", () => {
  it("has 21 themes, ten light then eleven dark, in catalog order", () => {
    expect(THEMES.map((t) => t.id)).toEqual([...THEME_IDS]);
    expect(THEMES.filter((t) => t.type === "light")).toHaveLength(10);
    expect(THEMES.slice(10).every((t) => t.type === "dark")).toBe(true);
  });

  it("gives every theme the same full set of variables", () => {
    const names = Object.keys(themeVariables(themeEntry("light")!)).sort();
    expect(names.length).toBeGreaterThanOrEqual(40);
    for (const theme of THEMES)
      expect(Object.keys(themeVariables(theme)).sort()).toEqual(names);
  });

  it("keeps the designed background, text and accent of each theme", () => {
    for (const theme of THEMES) {
      const v = themeVariables(theme);
      expect([v["--vsc-bg"], v["--vsc-fg"], v["--vsc-accent"]]).toEqual([
        theme.base.bg,
        theme.base.fg,
        theme.base.accent,
      ]);
    }
  });

  it.each(THEMES.map((t) => [t.id, t] as const))(
    "%s: text and data colours read at 4.5:1 or better",
    (_id, theme) => {
      const v = themeVariables(theme);
      const short = TEXT_ON.map(([fg, bg]) => ({
        pair: `${fg} on ${bg}`,
        ratio: Number(contrastRatio(v[fg], v[bg]).toFixed(2)),
      })).filter((r) => r.ratio < 4.5);
      expect(short).toEqual([]);
    },
  );

  it("writes one rule per theme, the light one also for the root", () => {
    const css = themeStyleSheet();
    for (const id of THEME_IDS)
      expect(css).toContain(`body[data-theme="${id}"]`);
    expect(css).toMatch(
      /^:root,\nbody\[data-theme="light"\] \{\n  color-scheme: light;/,
    );
    expect(css).toContain("color-scheme: dark;");
  });

  it("names a theme in the language asked for, an unknown id as itself", () => {
    expect(themeDisplayName("dusk", "en")).toBe("Dusk");
    expect(themeDisplayName("dusk", "zh")).toBe("暮岩");
    expect(themeDisplayName("nope", "en")).toBe("nope");
  });
});

describe("colour helpers", () => {
  it.each([
    ["#ff0000", true, "rgba(255,0,0,0.28)"],
    ["#f00", false, "rgba(255,0,0,0.42)"],
    ["00ff00", false, "rgba(0,255,0,0.42)"],
    ["red", true, "red"],
    ["#ff00", false, "#ff00"],
  ])("highlight of %s (dark %s) is %s", (color, dark, expected) => {
    expect(highlightBackground(color, dark)).toBe(expected);
  });

  it("parses, mixes and measures like the contrast formula", () => {
    expect(parseHex("#AbC")).toEqual([170, 187, 204]);
    expect(parseHex("#12345")).toBeNull();
    expect(mix("#000000", "#ffffff", 0.5)).toBe("#808080");
    expect(contrastRatio("#000000", "#ffffff")).toBeCloseTo(21, 5);
    expect(contrastRatio("#9cdcfe", "#ffffff")).toBeLessThan(1.6);
  });
});
