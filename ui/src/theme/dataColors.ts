// The four data colours per theme: catalog values overlaid with the user's stored overrides
// ("serialThemeColors"), and their application to the page's receive and highlight variables.

import { isPlainObject, readJsonRecord } from "../settings/jsonRecord";
import { highlightBackground } from "./color";
import { themeEntry, type DataColors } from "./themeCatalog";

export const THEME_COLORS_KEY = "serialThemeColors";
export const DATA_COLOR_FIELDS = [
  "rxColor",
  "txColor",
  "sysColor",
  "filterHitColor",
] as const;
export type DataColorField = (typeof DATA_COLOR_FIELDS)[number];

/** Catalog colours of `id` ("light"'s for an unknown id) with its stored entry laid over. */
export function effectiveDataColors(storage: Storage, id: string): DataColors {
  const base = (themeEntry(id) ?? themeEntry("light")!).colors;
  const stored = readJsonRecord(storage, THEME_COLORS_KEY)[id];
  const colors: DataColors = { ...base };
  if (isPlainObject(stored)) {
    for (const field of DATA_COLOR_FIELDS) {
      const value = stored[field];
      if (typeof value === "string" && value) colors[field] = value;
    }
  }
  return colors;
}

export function storeDataColors(
  storage: Storage,
  id: string,
  colors: DataColors,
): void {
  const all = readJsonRecord(storage, THEME_COLORS_KEY);
  all[id] = { ...colors };
  storage.setItem(THEME_COLORS_KEY, JSON.stringify(all));
}

/** Drops the override of `id`; the key is only rewritten when there was one. */
export function removeDataColors(storage: Storage, id: string): boolean {
  const all = readJsonRecord(storage, THEME_COLORS_KEY);
  if (!Object.hasOwn(all, id)) return false;
  delete all[id];
  storage.setItem(THEME_COLORS_KEY, JSON.stringify(all));
  return true;
}

export function isDarkTheme(id: string): boolean {
  return themeEntry(id)?.type === "dark";
}

/** Sets the highlight background variable for the colour theme. */
export function applyHighlight(
  target: HTMLElement,
  color: string,
  themeId: string,
): void {
  target.style.setProperty(
    "--filter-hit-bg",
    highlightBackground(color, isDarkTheme(themeId)),
  );
}

/** Sets the receive view's three colour variables. */
export function applyReceiveColors(
  target: HTMLElement,
  colors: Pick<DataColors, "rxColor" | "txColor" | "sysColor">,
): void {
  target.style.setProperty("--receive-rx-color", colors.rxColor);
  target.style.setProperty("--receive-tx-color", colors.txColor);
  target.style.setProperty("--receive-sys-color", colors.sysColor);
}
