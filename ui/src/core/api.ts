// `api`: the interface's only gateway to the core.

import { APP_VERSION } from "./build";
import { confirmDialog } from "./confirm";
import type { LogLevel } from "./contract";
import { callCommand, inShell } from "./ipc";
import { serial } from "./serialApi";
import { openRelease, updateCheck, updateInstall } from "./updateApi";
import { wave } from "./waveApi";
import { windowControls } from "./windowControls";

const userAgent = typeof navigator === "undefined" ? "" : navigator.userAgent;

async function saveBlob(blob: Blob, filename: string): Promise<boolean> {
  if (!inShell) return false;
  const content = Array.from(new Uint8Array(await blob.arrayBuffer()));
  return callCommand("save_binary_file", { filename, content });
}

/**
 * Saves text as UTF-8. A long log goes as one JSON string: as an array of byte values it would
 * be several times larger and take the core many seconds to read.
 */
async function saveText(text: string, filename: string): Promise<boolean> {
  if (!inShell) return false;
  return callCommand("save_text_file", { filename, content: text });
}

export const api = {
  serial,
  wave,
  theme: {
    async change(name: string, bg: string, fg: string): Promise<void> {
      if (!inShell) return;
      await callCommand("theme_change", { name, bg, fg }).catch((e: unknown) =>
        console.error("[theme] notify backend failed:", e),
      );
    },
  },
  dialog: { confirm: confirmDialog, saveBlob, saveText },
  windowControls,
  platform: {
    isWin: /Windows/i.test(userAgent),
    isMac: /Macintosh|Mac OS X/i.test(userAgent),
    version: APP_VERSION,
  },
  app: {
    async ready(): Promise<void> {
      if (!inShell) return;
      await callCommand("app_ready").catch((e: unknown) =>
        console.error("[app] app_ready failed:", e),
      );
    },
  },
  async appVersion(): Promise<string> {
    if (!inShell) return APP_VERSION;
    return callCommand("app_version");
  },
  async distribution(): Promise<string> {
    if (!inShell) return "development";
    return callCommand("distribution");
  },
  log(level: LogLevel, message: string): void {
    if (!inShell) return;
    callCommand("diag_log", { level, message }).catch(() => {});
  },
  async logConfigure(level: LogLevel, file: boolean): Promise<void> {
    if (!inShell) return;
    await callCommand("log_configure", { level, file });
  },
  async logFile(): Promise<string> {
    if (!inShell) return "";
    return callCommand("log_file");
  },
  async revealLog(): Promise<void> {
    if (!inShell) return;
    await callCommand("log_reveal");
  },
  updateCheck,
  updateInstall,
  openRelease,
};

export { showToast } from "./toast";
export type { ToastKind } from "./toast";
export { byteUtil } from "./bytes";
