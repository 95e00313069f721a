// The release notes shown once after the program was updated ("serial.lastVersion").

import { api } from "../core/api";
import { translate } from "../i18n/language";
import { extractNotes } from "./changelog";

export const LAST_VERSION_KEY = "serial.lastVersion";
export const WELCOME_KEY = "serial.welcome.completed.v1";

function welcomeDue(storage: Storage): boolean {
  try {
    return storage.getItem(WELCOME_KEY) !== "done";
  } catch {
    return true;
  }
}

/**
 * Records `version` as seen and answers whether its notes are due: a different last-seen
 * version, or none on an installation that is not new. Null when storage fails.
 */
export function notesDue(storage: Storage, version: string): boolean | null {
  let last: string | null;
  try {
    last = storage.getItem(LAST_VERSION_KEY);
    storage.setItem(LAST_VERSION_KEY, version);
  } catch {
    return null;
  }
  if (last !== null) return last !== version;
  return !welcomeDue(storage);
}

export async function showReleaseNotes(
  changelog: string,
  version: string = api.platform.version,
  storage: Storage = localStorage,
): Promise<void> {
  if (!notesDue(storage, version)) return;
  const notes = extractNotes(changelog, version);
  await api.dialog.confirm({
    title: `${translate("update.done")} v${version}`,
    message: translate(notes ? "update.notes" : "update.noNotes"),
    detail: notes ?? "",
    okText: translate("update.gotIt"),
    alert: true,
  });
}
