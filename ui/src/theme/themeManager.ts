// `themeManager`: switches the body's theme, tells the core the new colours for the splash, and
// notifies listeners in registration order.

import { api } from "../core/api";
import { THEMES, themeEntry, type ThemeEntry } from "./themeCatalog";

export type ThemeListener = (id: string, entry: ThemeEntry) => void;

export interface ThemeManager {
  getThemes(): readonly ThemeEntry[];
  getTheme(id: string): ThemeEntry | undefined;
  getCurrent(): string;
  setTheme(id: string): void;
  onDidChangeTheme(fn: unknown): () => void;
}

export function createThemeManager(
  body: () => HTMLElement = () => document.body,
  notify: (name: string, bg: string, fg: string) => Promise<void> = (n, b, f) =>
    api.theme.change(n, b, f),
): ThemeManager {
  let current = "light";
  let applied = false;
  const listeners: ThemeListener[] = [];

  function setTheme(requested: string): void {
    const entry = themeEntry(requested) ?? themeEntry("light")!;
    if (applied && entry.id === current) return;
    applied = true;
    current = entry.id;
    const el = body();
    el.dataset.theme = entry.id;
    const style = getComputedStyle(el);
    const bg = style.getPropertyValue("--vsc-bg").trim();
    const fg = style.getPropertyValue("--vsc-fg").trim();
    notify(entry.id, bg, fg).catch((e: unknown) =>
      console.error("[theme] notify backend failed:", e),
    );
    for (const fn of listeners.slice()) {
      try {
        fn(entry.id, entry);
      } catch (e) {
        console.error("[theme] listener error:", e);
      }
    }
  }

  function onDidChangeTheme(fn: unknown): () => void {
    if (typeof fn !== "function") return () => {};
    const listener = fn as ThemeListener;
    listeners.push(listener);
    return () => {
      const at = listeners.indexOf(listener);
      if (at >= 0) listeners.splice(at, 1);
    };
  }

  return {
    getThemes: () => THEMES,
    getTheme: themeEntry,
    getCurrent: () => current,
    setTheme,
    onDidChangeTheme,
  };
}

/** The document's one theme manager. */
export const themeManager: ThemeManager = createThemeManager();
