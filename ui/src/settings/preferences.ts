// The `preferences` store: the live record, persisted by merging and applied outward.

import { defineStore } from "pinia";
import { reactive, ref, watch } from "vue";
import { api } from "../core/api";
import { setLanguage } from "../i18n/language";
import { effectiveTheme, systemPrefersDark } from "../theme/themeIds";
import { mergeJsonRecord } from "./jsonRecord";
import {
  effectiveLanguage,
  loadPreferences,
  PREFERENCES_KEY,
  type PreferenceRecord,
} from "./preferenceRecord";

export const SETTINGS_SECTIONS = [
  "appearance",
  "behaviour",
  "shortcuts",
  "protocols",
  "scripts",
  "diagnostics",
  "about",
] as const;
export type SettingsSection = (typeof SETTINGS_SECTIONS)[number];
export const SECTION_KEY = "serial.settings.section";

export type ThemeSetter = (id: string) => void;

function initialSection(): SettingsSection {
  try {
    const stored = localStorage.getItem(SECTION_KEY);
    return SETTINGS_SECTIONS.find((s) => s === stored) ?? "appearance";
  } catch {
    return "appearance";
  }
}

function browserLanguage(): string {
  return typeof navigator === "undefined" ? "" : (navigator.language ?? "");
}

export const usePreferencesStore = defineStore("preferences", () => {
  const values = reactive<PreferenceRecord>(loadPreferences(localStorage));
  const open = ref(false);
  const section = ref<SettingsSection>(initialSection());
  const renderer = ref("Canvas2D");
  let themeSetter: ThemeSetter | null = null;

  function apply(): void {
    themeSetter?.(effectiveTheme(values.theme, systemPrefersDark()));
    document.documentElement.setAttribute("data-density", values.density);
    setLanguage(effectiveLanguage(values.language, browserLanguage()));
    api
      .logConfigure(values.logLevel, values.logFile)
      .catch((e: unknown) =>
        console.error("[preferences] log configuration failed:", e),
      );
  }

  function bindTheme(setter: ThemeSetter): void {
    themeSetter = setter;
    apply();
  }

  watch(
    values,
    () => {
      try {
        mergeJsonRecord(localStorage, PREFERENCES_KEY, { ...values });
      } catch (e) {
        console.error("[preferences] save failed:", e);
      }
    },
    { deep: true },
  );
  watch(
    () => [
      values.theme,
      values.density,
      values.language,
      values.logLevel,
      values.logFile,
    ],
    apply,
  );
  watch(section, (next) => {
    try {
      localStorage.setItem(SECTION_KEY, next);
    } catch {
      // Not remembering the section is harmless.
    }
  });

  if (typeof window !== "undefined") {
    window.addEventListener("languagechange", () => {
      if (values.language === "system") apply();
    });
    if (typeof matchMedia === "function") {
      matchMedia("(prefers-color-scheme: dark)").addEventListener?.(
        "change",
        () => {
          if (values.theme === "system") apply();
        },
      );
    }
  }

  return { values, open, section, renderer, apply, bindTheme };
});
