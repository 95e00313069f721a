// Entry of the main page. Local storage is refilled from the core's backup and upgraded before
// the interface module loads, because its modules read stored settings as they load.

import { migrateStorage } from "./backup/storageMigration";
import { restoreStorage, type Invoke } from "./backup/storageRestore";

function bareBridge(): Invoke | null {
  const bridge = (window as unknown as { __quillon?: { invoke?: Invoke } })
    .__quillon;
  return typeof bridge?.invoke === "function"
    ? (cmd, args) => bridge.invoke!(cmd, args)
    : null;
}

async function prepareStorage(): Promise<void> {
  try {
    await restoreStorage(localStorage, bareBridge());
  } catch (e) {
    console.error("[startup] restoring settings failed:", e);
  }
  try {
    migrateStorage(localStorage);
  } catch (e) {
    console.error("[startup] upgrading settings failed:", e);
  }
}

void prepareStorage().then(() => import("./app/boot"));
