// The component framework's localisation instance, on the same tables and placeholder rule as
// `translate`: flat dotted keys and "{n}" list arguments, nothing else is message syntax.

import {
  createI18n,
  type MessageContext,
  type MessageResolver,
} from "vue-i18n";
import { formatMessage, messages, type MessageTable } from "./catalog";
import { getLanguage, onLanguageChange } from "./language";

type MessageFn = (ctx: MessageContext<string>) => string;

function asFunctions(table: MessageTable): Record<string, MessageFn> {
  const out: Record<string, MessageFn> = {};
  for (const [key, text] of Object.entries(table)) {
    out[key] = (ctx) => formatMessage(text, (i) => ctx.list(i));
  }
  return out;
}

const messageResolver: MessageResolver = (obj, path) =>
  ((obj as Record<string, ReturnType<MessageResolver>>)[path] ??
    null) as ReturnType<MessageResolver>;

export const i18n = createI18n({
  legacy: false,
  locale: getLanguage(),
  fallbackLocale: "zh",
  messages: { zh: asFunctions(messages.zh), en: asFunctions(messages.en) },
  messageResolver,
  missingWarn: false,
  fallbackWarn: false,
});

onLanguageChange((lang) => {
  i18n.global.locale.value = lang;
});
