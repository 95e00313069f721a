// Page-wide start-up pieces: forwarding of uncaught failures and the one "app_ready".

import { api } from "../core/api";
import { messageOf } from "../core/errors";

let readySent = false;

/** Tells the core once that the interface finished its start-up; later calls do nothing. */
export function announceReady(): Promise<void> {
  if (readySent) return Promise.resolve();
  readySent = true;
  return api.app.ready();
}

/** Uncaught errors and unhandled rejections go to the core log as "error". */
export function installErrorForwarding(target: Window = window): void {
  target.addEventListener("error", (e: ErrorEvent) => {
    api.log("error", e.error instanceof Error ? e.error.message : e.message);
  });
  target.addEventListener("unhandledrejection", (e: PromiseRejectionEvent) => {
    api.log("error", messageOf(e.reason));
  });
}
