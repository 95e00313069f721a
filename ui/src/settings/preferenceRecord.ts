// The preference record: its fields, defaults and the loading rule for stored values.

import type { LogLevel } from "../core/contract";
import { normalizeThemeId } from "../theme/themeIds";
import { readJsonRecord, type JsonRecord } from "./jsonRecord";

export const PREFERENCES_KEY = "serial.preferences.v2";
export const LEGACY_THEME_KEY = "app.theme";
const LANGUAGE_KEY = "serialLang";

export type LanguagePreference = "system" | "zh" | "en";

export interface PreferenceRecord {
  theme: string;
  language: LanguagePreference;
  density: "compact" | "comfortable";
  graphics: "auto" | "off";
  majorGridOpacity: number;
  minorGridOpacity: number;
  readoutDecimals: number;
  readout: "float" | "status";
  followLatest: boolean;
  quickScroll: boolean;
  wheelZoom: boolean;
  checkUpdates: boolean;
  deviceModify: boolean;
  logLevel: LogLevel;
  logFile: boolean;
}

export function defaultPreferences(): PreferenceRecord {
  return {
    theme: "system",
    language: "zh",
    density: "compact",
    graphics: "auto",
    majorGridOpacity: 25,
    minorGridOpacity: 14,
    readoutDecimals: 3,
    readout: "float",
    followLatest: true,
    quickScroll: false,
    wheelZoom: false,
    checkUpdates: true,
    deviceModify: false,
    logLevel: "info",
    logFile: true,
  };
}

const percent = (v: unknown) =>
  Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 100;

/** Allowed text forms per field; fields absent here accept any value of the right type. */
const allowed: Partial<Record<keyof PreferenceRecord, readonly string[]>> = {
  language: ["system", "zh", "en"],
  density: ["compact", "comfortable"],
  graphics: ["auto", "off"],
  readoutDecimals: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"],
  readout: ["float", "status"],
  logLevel: ["error", "warn", "info", "debug"],
};

function accepted(
  field: keyof PreferenceRecord,
  value: unknown,
  start: unknown,
): boolean {
  if (typeof value !== typeof start) return false;
  const texts = allowed[field];
  if (texts && !texts.includes(String(value))) return false;
  if (field === "majorGridOpacity" || field === "minorGridOpacity")
    return percent(value);
  return true;
}

function startValues(storage: Storage): PreferenceRecord {
  const start = defaultPreferences();
  let legacyTheme = "";
  let lang: string | null = null;
  try {
    legacyTheme = normalizeThemeId(storage.getItem(LEGACY_THEME_KEY));
    lang = storage.getItem(LANGUAGE_KEY);
  } catch {
    // Unreadable storage leaves the defaults.
  }
  if (legacyTheme) start.theme = legacyTheme;
  start.language = lang === "en" ? "en" : "zh";
  return start;
}

/** Defaults, overlaid with each stored field whose type and value pass the checks. */
export function loadPreferences(storage: Storage): PreferenceRecord {
  const record = startValues(storage);
  const stored: JsonRecord = readJsonRecord(storage, PREFERENCES_KEY);
  const target = record as unknown as Record<string, unknown>;
  for (const field of Object.keys(record) as Array<keyof PreferenceRecord>) {
    let value = stored[field];
    if (field === "theme") value = normalizeThemeId(value) || undefined;
    if (value !== undefined && accepted(field, value, record[field]))
      target[field] = value;
  }
  return record;
}

/** "system" resolved from the browser's language tag. */
export function effectiveLanguage(
  pref: string,
  browserTag: string,
): "zh" | "en" {
  if (pref === "system")
    return browserTag.toLowerCase().startsWith("zh") ? "zh" : "en";
  return pref === "en" ? "en" : "zh";
}
