// The current language, its switch and the re-translation of marked elements.

import { formatMessage, messages, type Language } from "./catalog";

export const LANGUAGE_KEY = "serialLang";

type LanguageListener = (lang: Language) => void;

function initialLanguage(): Language {
  try {
    return globalThis.localStorage?.getItem(LANGUAGE_KEY) === "en"
      ? "en"
      : "zh";
  } catch {
    return "zh";
  }
}

let current: Language = initialLanguage();
const listeners = new Set<LanguageListener>();

export function getLanguage(): Language {
  return current;
}

/**
 * The text of `key` in the current language, or `fallback` (default: the key) when the table
 * lacks it; "{n}" is replaced by args[n].
 */
export function translate(
  key: string,
  fallback?: string,
  ...args: unknown[]
): string {
  const text = messages[current][key] ?? fallback ?? key;
  return formatMessage(text, (i) => args[i]);
}

export function setLanguage(lang: string): void {
  const next: Language = lang === "en" ? "en" : "zh";
  if (next === current) return;
  current = next;
  try {
    localStorage.setItem(LANGUAGE_KEY, next);
  } catch {
    // Storage may be unavailable; the switch still applies to this page.
  }
  applyStaticTexts();
  for (const fn of Array.from(listeners)) {
    try {
      fn(next);
    } catch (e) {
      console.error("[i18n] listener failed:", e);
    }
  }
}

export function onLanguageChange(fn: LanguageListener): () => void {
  listeners.add(fn);
  return () => listeners.delete(fn);
}

const originalText = new WeakMap<Element, string>();

/** Re-translates elements marked with data-i18n / data-i18n-attr, the language and title. */
export function applyStaticTexts(root: ParentNode = document): void {
  for (const el of Array.from(root.querySelectorAll("[data-i18n]"))) {
    if (!originalText.has(el)) originalText.set(el, el.textContent ?? "");
    const key = el.getAttribute("data-i18n") ?? "";
    el.textContent = translate(key, originalText.get(el));
  }
  for (const el of Array.from(root.querySelectorAll("[data-i18n-attr]"))) {
    for (const pair of (el.getAttribute("data-i18n-attr") ?? "").split(",")) {
      const sep = pair.indexOf(":");
      if (sep <= 0) continue;
      const attr = pair.slice(0, sep).trim();
      const key = pair.slice(sep + 1).trim();
      if (!attr || !key) continue;
      el.setAttribute(attr, translate(key, el.getAttribute(attr) ?? undefined));
    }
  }
  document.documentElement.lang = current === "en" ? "en" : "zh-CN";
  document.title = translate("app.title");
}
