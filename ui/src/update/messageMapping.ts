// Turns an update failure's message into the text the About page shows.

import { api } from "../core/api";
import { translate } from "../i18n/language";

export type UpdateStage = "check" | "open" | "install";

const rules: ReadonlyArray<readonly [RegExp, string]> = [
  [/signature|public key|pubkey|base64/i, "update.error.signature"],
  [
    /decoding response body|download interrupted|unexpected eof|body[\s\S]*error/i,
    "update.error.download",
  ],
  [
    /release json|404|no releases|invalid[\s\S]*json|missing[\s\S]*platform/i,
    "update.error.metadata",
  ],
  [
    /offline|network|connect|sending request|dns|resolve host|timed? ?out/i,
    "update.error.network",
  ],
];

/** The catalog key for a failure's message in `stage`; the unconfigured text passes as it is. */
export function updateErrorKey(stage: UpdateStage, message: string): string {
  if (message.toLowerCase() === translate("update.unconfigured").toLowerCase())
    return "update.unconfigured";
  for (const [pattern, key] of rules) if (pattern.test(message)) return key;
  return `update.error.${stage}`;
}

export function messageText(e: unknown): string {
  if (e instanceof Error) return e.message;
  return String(e);
}

/** Logs the failure as a warning and answers the text to show. */
export function mapUpdateError(stage: UpdateStage, e: unknown): string {
  const message = messageText(e);
  const line = `update ${stage}: ${message}`;
  console.warn(line);
  api.log("warn", line);
  return translate(updateErrorKey(stage, message));
}
