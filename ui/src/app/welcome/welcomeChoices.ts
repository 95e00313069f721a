// What the welcome screen offers and what its "Get started" writes.

import type { Language } from "../../i18n/catalog";
import { mergeJsonRecord } from "../../settings/jsonRecord";
import {
  effectiveLanguage,
  PREFERENCES_KEY,
  type LanguagePreference,
  type PreferenceRecord,
} from "../../settings/preferenceRecord";
import { WELCOME_KEY } from "../splashLanguage";

export type Appearance = "current" | "light" | "dark" | "system";
export const APPEARANCES: readonly Appearance[] = [
  "current",
  "light",
  "dark",
  "system",
];

export const LANGUAGE_CHOICES: ReadonlyArray<{
  value: LanguagePreference;
  label: string | null; // null: the "welcome.system" text
}> = [
  { value: "zh", label: "简体中文" },
  { value: "en", label: "English" },
  { value: "system", label: null },
];

/** The language the screen itself is shown in. */
export function screenLanguage(
  choice: LanguagePreference,
  browserTag: string,
): Language {
  return effectiveLanguage(choice, browserTag);
}

export function darkLook(
  appearance: Appearance,
  prefersDark: boolean,
): boolean {
  return appearance === "dark" || (appearance === "system" && prefersDark);
}

/**
 * Puts the choices into the live record, writes the whole record at once, applies it and marks
 * the welcome as done. Throws when storage refuses a write.
 */
export function saveWelcomeChoices(
  storage: Storage,
  values: PreferenceRecord,
  choice: { language: LanguagePreference; appearance: Appearance },
  apply: () => void,
): void {
  if (choice.appearance !== "current") values.theme = choice.appearance;
  values.language = choice.language;
  mergeJsonRecord(storage, PREFERENCES_KEY, { ...values });
  apply();
  storage.setItem(WELCOME_KEY, "done");
}
