// Reactive access to `translate` for components: reading through `tr` makes a render depend on
// the current language, so templates re-label themselves on a switch.

import { shallowRef } from "vue";
import type { Language } from "./catalog";
import { getLanguage, onLanguageChange, translate } from "./language";

const language = shallowRef<Language>(getLanguage());
onLanguageChange((lang) => {
  language.value = lang;
});

export function useTranslate() {
  const tr = (key: string, fallback?: string, ...args: unknown[]): string => {
    void language.value;
    return translate(key, fallback, ...args);
  };
  return { tr, language };
}
