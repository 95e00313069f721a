// Refills an empty local storage from the core's backup record. Runs in the entry module before
// any other module has read the storage, so it reaches the core through the bare bridge.

import type { Envelope } from "../core/ipc";

export type Invoke = (cmd: string, args?: object) => Promise<Envelope>;

/** Stores every text member of the backup; does nothing when storage already holds a key. */
export async function restoreStorage(
  storage: Storage,
  invoke: Invoke | null,
): Promise<number> {
  if (!invoke || storage.length > 0) return 0;
  const reply = await invoke("settings_restore", {});
  if (!reply.ok || typeof reply.value !== "object" || reply.value === null)
    return 0;
  let restored = 0;
  for (const [key, value] of Object.entries(reply.value)) {
    if (typeof value !== "string") continue;
    storage.setItem(key, value);
    restored++;
  }
  return restored;
}
