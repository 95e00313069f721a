// Builds the two flat language tables (key -> text) from the per-area message pairs.

import type { MessagePairs } from "./messagePairs";
import { chromeMessages } from "./messages/chrome";
import { settingsMessages } from "./messages/settings";
import { connectionMessages } from "./messages/connection";
import { terminalMessages } from "./messages/terminal";
import { dataMessages } from "./messages/data";
import { filterMessages } from "./messages/filters";
import { captureMessages } from "./messages/capture";
import { portHintMessages } from "./messages/portHints";

export type Language = "zh" | "en";
export type MessageTable = Readonly<Record<string, string>>;

const sources: readonly MessagePairs[] = [
  chromeMessages,
  settingsMessages,
  connectionMessages,
  terminalMessages,
  dataMessages,
  filterMessages,
  captureMessages,
  portHintMessages,
];

function buildTables(): Record<Language, MessageTable> {
  const zh: Record<string, string> = {};
  const en: Record<string, string> = {};
  for (const source of sources) {
    for (const [key, [zhText, enText]] of Object.entries(source)) {
      if (zhText !== null) zh[key] = zhText;
      en[key] = enText;
    }
  }
  return { zh: Object.freeze(zh), en: Object.freeze(en) };
}

export const messages: Readonly<Record<Language, MessageTable>> =
  Object.freeze(buildTables());

/** Replaces every "{n}" with argument n as text; an absent argument gives the empty text. */
export function formatMessage(
  text: string,
  arg: (index: number) => unknown,
): string {
  return text.replace(/\{(\d+)\}/g, (_m, digits: string) => {
    const value = arg(Number(digits));
    return value === undefined || value === null ? "" : String(value);
  });
}
