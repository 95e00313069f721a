// Every style variable of every theme: the two base themes as designed, the others derived from
// their background, text and accent, so no part of the window keeps another theme's colours.

import { THEMES, type ThemeEntry } from "./themeCatalog";
import { contrastRatio, mix, readableOn } from "./color";

export type ThemeVariables = Readonly<Record<string, string>>;

const LIGHT: ThemeVariables = {
  "--vsc-bg": "#ffffff",
  "--vsc-sidebar": "#f5f5f7",
  "--vsc-titlebar": "#f5f5f7",
  "--vsc-statusbar": "#f5f5f7",
  "--vsc-line": "#e5e5ea",
  "--vsc-border": "#d2d2d7",
  "--vsc-input-bg": "#ffffff",
  "--vsc-input-bd": "#d2d2d7",
  "--vsc-input-fg": "#1d1d1f",
  "--vsc-input-focus": "#007aff",
  "--vsc-btn-bg": "#006edb",
  "--vsc-btn-hover": "#0066cc",
  "--vsc-btn-fg": "#ffffff",
  "--vsc-btn-2nd-bg": "#f5f5f7",
  "--vsc-btn-2nd-hover": "#eaeaef",
  "--vsc-fg": "#1d1d1f",
  "--vsc-fg-muted": "#6e6e73",
  "--vsc-fg-strong": "#1d1d1f",
  "--vsc-accent": "#006edb",
  "--vsc-accent-fg": "#ffffff",
  "--vsc-warning-bg": "#fff4d8",
  "--vsc-warning-fg": "#805b12",
  "--vsc-warning-bd": "#dec58c",
  "--vsc-success-bg": "#e6f4ec",
  "--vsc-success-fg": "#246c43",
  "--vsc-success-bd": "#afd4bd",
  "--vsc-danger": "#bd3048",
  "--vsc-tab-active": "#ffffff",
  "--vsc-tab-inactive": "#f5f5f7",
  "--vsc-hover": "#eaeaef",
  "--vsc-selection": "#e3efff",
  "--vsc-scrollbar": "#d2d2d7",
  "--vsc-scrollbar-h": "#6e6e73",
  "--vsc-shadow": "0 8px 28px rgba(28, 42, 62, .12)",
  "--chart-bg": "#ffffff",
  "--chart-grid": "#f0f0f3",
  "--chart-axis": "#6e6e73",
  "--chart-label": "#6e6e73",
  "--chart-zero": "#d2d2d7",
};

const DARK: ThemeVariables = {
  "--vsc-bg": "#1c1c1e",
  "--vsc-sidebar": "#242426",
  "--vsc-titlebar": "#242426",
  "--vsc-statusbar": "#242426",
  "--vsc-line": "#38383a",
  "--vsc-border": "#48484a",
  "--vsc-input-bg": "#303032",
  "--vsc-input-bd": "#48484a",
  "--vsc-input-fg": "#e5e5e7",
  "--vsc-input-focus": "#409cff",
  "--vsc-btn-bg": "#006edb",
  "--vsc-btn-hover": "#0071e3",
  "--vsc-btn-fg": "#ffffff",
  "--vsc-btn-2nd-bg": "#242426",
  "--vsc-btn-2nd-hover": "#38383a",
  "--vsc-fg": "#e5e5e7",
  "--vsc-fg-muted": "#a1a1a6",
  "--vsc-fg-strong": "#f5f5f7",
  "--vsc-accent": "#409cff",
  "--vsc-accent-fg": "#17273d",
  "--vsc-warning-bg": "#40331c",
  "--vsc-warning-fg": "#f2ca7a",
  "--vsc-warning-bd": "#735d32",
  "--vsc-success-bg": "#203b30",
  "--vsc-success-fg": "#85d6a7",
  "--vsc-success-bd": "#426d55",
  "--vsc-danger": "#ff9aa6",
  "--vsc-tab-active": "#1c1c1e",
  "--vsc-tab-inactive": "#242426",
  "--vsc-hover": "#38383a",
  "--vsc-selection": "#183657",
  "--vsc-scrollbar": "#48484a",
  "--vsc-scrollbar-h": "#a1a1a6",
  "--vsc-shadow": "0 8px 28px rgba(0, 0, 0, .32)",
  "--chart-bg": "#1c1c1e",
  "--chart-grid": "#2c2c2e",
  "--chart-axis": "#a1a1a6",
  "--chart-label": "#a1a1a6",
  "--chart-zero": "#48484a",
};

/** Text on an accent fill: white, else the darkest of the theme's own colours that reads. */
function onAccent(accent: string, dark: string): string {
  if (contrastRatio("#ffffff", accent) >= 4.5) return "#ffffff";
  return readableOn(dark, accent, "#000000");
}

function derived(theme: ThemeEntry): ThemeVariables {
  const { bg, fg, accent } = theme.base;
  const dark = theme.type === "dark";
  const base = dark ? DARK : LIGHT;
  const tint = (t: number) => mix(bg, fg, t);
  const panel = tint(dark ? 0.05 : 0.035);
  const border = tint(dark ? 0.2 : 0.17);
  // The panels sit closer to the text colour than the page, so muted text is checked on them.
  const muted = readableOn(mix(fg, bg, 0.35), panel, fg);
  const button = readableOn(accent, "#ffffff", "#000000");
  const danger = readableOn(base["--vsc-danger"], bg, fg);
  const inputBg = dark ? tint(0.08) : mix(bg, "#ffffff", 0.6);
  return {
    ...base,
    "--vsc-bg": bg,
    "--vsc-sidebar": panel,
    "--vsc-titlebar": panel,
    "--vsc-statusbar": panel,
    "--vsc-line": tint(dark ? 0.12 : 0.09),
    "--vsc-border": border,
    "--vsc-input-bg": inputBg,
    "--vsc-input-bd": border,
    "--vsc-input-fg": readableOn(fg, inputBg, dark ? "#ffffff" : "#000000"),
    "--vsc-input-focus": accent,
    "--vsc-btn-bg": button,
    "--vsc-btn-hover": mix(button, "#000000", 0.1),
    "--vsc-btn-fg": "#ffffff",
    "--vsc-btn-2nd-bg": panel,
    "--vsc-btn-2nd-hover": tint(0.1),
    "--vsc-fg": fg,
    "--vsc-fg-muted": muted,
    "--vsc-fg-strong": dark ? mix(fg, "#ffffff", 0.4) : fg,
    "--vsc-accent": accent,
    "--vsc-accent-fg": onAccent(accent, dark ? bg : fg),
    "--vsc-danger": danger,
    "--vsc-tab-active": bg,
    "--vsc-tab-inactive": panel,
    "--vsc-hover": tint(0.1),
    "--vsc-selection": mix(bg, accent, dark ? 0.28 : 0.14),
    "--vsc-scrollbar": border,
    "--vsc-scrollbar-h": muted,
    "--chart-bg": bg,
    "--chart-grid": tint(dark ? 0.08 : 0.06),
    "--chart-axis": muted,
    "--chart-label": muted,
    "--chart-zero": border,
  };
}

/** The full variable set of a theme, data colours included. */
export function themeVariables(theme: ThemeEntry): ThemeVariables {
  const vars =
    theme.id === "light" ? LIGHT : theme.id === "dark" ? DARK : derived(theme);
  return {
    ...vars,
    // Text on a danger-coloured button (Close, Stop, recording): on dark themes that colour is
    // a light one made for text, so white would not read on it.
    "--vsc-danger-fg": onAccent(
      vars["--vsc-danger"],
      theme.type === "dark" ? vars["--vsc-bg"] : vars["--vsc-fg"],
    ),
    "--receive-rx-color": theme.colors.rxColor,
    "--receive-tx-color": theme.colors.txColor,
    "--receive-sys-color": theme.colors.sysColor,
  };
}

function rule(theme: ThemeEntry): string {
  const selector =
    theme.id === "light"
      ? ':root,\nbody[data-theme="light"]'
      : `body[data-theme="${theme.id}"]`;
  const lines = Object.entries(themeVariables(theme)).map(
    ([name, value]) => `  ${name}: ${value};`,
  );
  return `${selector} {\n  color-scheme: ${theme.type};\n${lines.join("\n")}\n}`;
}

/** The style sheet text of all themes. */
export function themeStyleSheet(): string {
  return THEMES.map(rule).join("\n");
}

/** Adds the theme style sheet to the document once, before the first paint. */
export function installThemeStyles(doc: Document = document): void {
  if (doc.getElementById("quillonThemes")) return;
  const style = doc.createElement("style");
  style.id = "quillonThemes";
  style.textContent = themeStyleSheet();
  doc.head.prepend(style);
}
