// Copies local storage to the core whenever it changed: once at start, every 10 s, and when the
// page is hidden or unloaded. At most one copy is on its way at a time.

import { takeSnapshot, type Snapshot } from "./snapshot";

export const BACKUP_INTERVAL_MS = 10_000;

export interface BackupLoopOptions {
  storage: Storage;
  send: (snapshot: Snapshot) => Promise<unknown>;
  intervalMs?: number;
  target?: Pick<Window, "addEventListener" | "removeEventListener">;
}

export interface BackupLoop {
  /** One attempt; resolves when it is done (or skipped). */
  tick(): Promise<void>;
  stop(): void;
}

export function startBackupLoop(options: BackupLoopOptions): BackupLoop {
  const { storage, send } = options;
  let lastAccepted = "";
  let busy = false;

  async function tick(): Promise<void> {
    if (busy) return;
    const snapshot = takeSnapshot(storage);
    const text = JSON.stringify(snapshot);
    if (text === lastAccepted) return;
    busy = true;
    try {
      await send(snapshot);
      lastAccepted = text;
    } catch (e) {
      console.error("[backup] settings backup failed:", e);
    } finally {
      busy = false;
    }
  }

  const runTick = () => void tick();
  const timer = setInterval(runTick, options.intervalMs ?? BACKUP_INTERVAL_MS);
  options.target?.addEventListener("pagehide", runTick);
  const onVisibility = () => {
    if (document.visibilityState === "hidden") void tick();
  };
  if (options.target)
    document.addEventListener("visibilitychange", onVisibility);
  void tick();

  return {
    tick,
    stop() {
      clearInterval(timer);
      options.target?.removeEventListener("pagehide", runTick);
      document.removeEventListener("visibilitychange", onVisibility);
    },
  };
}
