// The client's update operations; the shell's updater, restart and URL opener do the work.

import { translate } from "../i18n/language";
import { RELEASE_BASE_URL } from "./build";
import { callCommand, inShell, subscribe } from "./ipc";

export interface UpdateAvailable {
  version: string;
  url: string;
}

export interface UpdateProgress {
  done: number;
  total: number | null;
}

let handleKept = false;

export function releasePage(version: string): string {
  return `${RELEASE_BASE_URL}/tag/v${encodeURIComponent(version)}`;
}

export async function updateCheck(): Promise<UpdateAvailable | null> {
  if (!inShell || !(await callCommand("updater_configured"))) {
    throw new Error(translate("update.unconfigured"));
  }
  const offer = await callCommand("updater_check");
  handleKept = offer !== null;
  return offer
    ? { version: offer.version, url: releasePage(offer.version) }
    : null;
}

export async function updateInstall(
  onProgress: (p: UpdateProgress) => void,
): Promise<void> {
  if (!inShell || !handleKept) throw new Error(translate("error.update"));
  const progress: UpdateProgress = { done: 0, total: null };
  const stop = subscribe("updater:progress", (e) => {
    if (e.event === "Started") progress.total = e.contentLength ?? null;
    else if (e.event === "Progress") progress.done += e.chunkLength;
    onProgress({ ...progress });
  });
  try {
    await callCommand("updater_install");
  } finally {
    stop();
  }
  await callCommand("app_restart");
}

export async function openRelease(
  url: string = RELEASE_BASE_URL,
): Promise<void> {
  if (url !== RELEASE_BASE_URL && !url.startsWith(`${RELEASE_BASE_URL}/`)) {
    throw new Error("Invalid release URL");
  }
  if (inShell) await callCommand("open_url", { url });
  else window.open(url, "_blank", "noopener,noreferrer");
}
