// The splash window's language: the preference record, else "serialLang", else Chinese.

import { readJsonRecord } from "../settings/jsonRecord";
import {
  effectiveLanguage,
  PREFERENCES_KEY,
} from "../settings/preferenceRecord";

export const WELCOME_KEY = "serial.welcome.completed.v1";

export function splashLanguage(
  storage: Storage,
  browserTag: string,
): "zh" | "en" {
  try {
    const pref = readJsonRecord(storage, PREFERENCES_KEY).language;
    if (typeof pref === "string" && pref !== "")
      return effectiveLanguage(pref, browserTag);
    return storage.getItem("serialLang") === "en" ? "en" : "zh";
  } catch {
    return "zh";
  }
}

/** The welcome screen is due until its flag says "done" (also when storage is unreadable). */
export function welcomeDue(storage: Storage): boolean {
  try {
    return storage.getItem(WELCOME_KEY) !== "done";
  } catch {
    return true;
  }
}
