// The theme colours the canvases draw with, read from the element's style variables.

export interface Palette {
  bg: string;
  fg: string;
  muted: string;
  line: string;
  accent: string;
  accentFg: string;
  danger: string;
  success: string;
  dark: boolean;
}

export function readPalette(el: Element): Palette {
  const style = getComputedStyle(el);
  const v = (name: string, fallback: string) =>
    style.getPropertyValue(name).trim() || fallback;
  return {
    bg: v("--vsc-bg", "#ffffff"),
    fg: v("--vsc-fg", "#1d1d1f"),
    muted: v("--vsc-fg-muted", "#6e6e73"),
    line: v("--vsc-border", "#d2d2d7"),
    accent: v("--vsc-accent", "#006edb"),
    accentFg: v("--vsc-accent-fg", "#ffffff"),
    danger: v("--vsc-danger", "#bd3048"),
    success: v("--vsc-success-fg", "#246c43"),
    dark: style.colorScheme === "dark",
  };
}

export const MONO = "ui-monospace, 'DejaVu Sans Mono', monospace";
export const SANS = "system-ui, 'DejaVu Sans', sans-serif";
