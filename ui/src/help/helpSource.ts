// The two help documents, fetched once per language from the page's own files.

import type { Language } from "../i18n/catalog";

const cache = new Map<Language, Promise<string>>();

export function helpUrl(lang: Language): string {
  return `help/help.${lang}.md`;
}

/** The document's text; a failed fetch is logged and gives the empty text (not cached). */
export function loadHelp(
  lang: Language,
  fetcher: typeof fetch = fetch,
): Promise<string> {
  const cached = cache.get(lang);
  if (cached) return cached;
  const pending = fetcher(helpUrl(lang))
    .then((res) => {
      if (!res.ok) throw new Error(`HTTP ${res.status}`);
      return res.text();
    })
    .catch((e: unknown) => {
      console.error(`[help] cannot load ${helpUrl(lang)}:`, e);
      cache.delete(lang);
      return "";
    });
  cache.set(lang, pending);
  return pending;
}

export function forgetHelp(): void {
  cache.clear();
}
