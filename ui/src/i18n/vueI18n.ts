// The component framework's localisation instance, on the same tables and placeholder rule as
// `translate` (flat dotted keys, "{n}" list arguments, no message syntax beyond that).

import {
  createI18n,
  type MessageCompiler,
  type MessageContext,
  type MessageResolver,
} from "vue-i18n";
import { formatMessage, messages } from "./catalog";
import { getLanguage, onLanguageChange } from "./language";

const messageResolver: MessageResolver = (obj, path) => {
  const value = (obj as Record<string, unknown>)[path];
  return typeof value === "string" ? value : null;
};

const messageCompiler: MessageCompiler = (message, context) => {
  if (typeof message !== "string") return () => context.key;
  return (ctx: MessageContext<string>) =>
    formatMessage(message, (i) => ctx.list(i));
};

export const i18n = createI18n({
  legacy: false,
  locale: getLanguage(),
  fallbackLocale: "zh",
  messages: { zh: { ...messages.zh }, en: { ...messages.en } },
  messageResolver,
  messageCompiler,
  missingWarn: false,
  fallbackWarn: false,
});

onLanguageChange((lang) => {
  i18n.global.locale.value = lang;
});
