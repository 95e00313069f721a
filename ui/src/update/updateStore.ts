// The `update` store: the update check, the install (or the release page in a manual build),
// start-up and the release notes after an update.

import { defineStore } from "pinia";
import { computed, ref } from "vue";
import { api } from "../core/api";
import type { UpdateAvailable, UpdateProgress } from "../core/updateApi";
import { usePreferencesStore } from "../settings/preferences";
import changelogText from "./changelog.md?raw";
import { mapUpdateError, messageText } from "./messageMapping";
import { showReleaseNotes } from "./releaseNotes";

export type UpdateState =
  | "idle"
  | "checking"
  | "available"
  | "latest"
  | "failed"
  | "downloading"
  | "restarting";

export type BeforeInstall = () => boolean | Promise<boolean>;

const MANUAL = new Set(["portable", "deb", "rpm", "development"]);

export const useUpdateStore = defineStore("update", () => {
  const state = ref<UpdateState>("idle");
  const available = ref<UpdateAvailable | null>(null);
  const progress = ref<UpdateProgress | null>(null);
  const error = ref("");
  const distribution = ref("development");
  const busy = computed(
    () =>
      state.value === "checking" ||
      state.value === "downloading" ||
      state.value === "restarting",
  );
  const manual = computed(() => MANUAL.has(distribution.value));
  let hook: BeforeInstall | null = null;
  let started = false;

  async function check(silent = false): Promise<void> {
    if (busy.value) return;
    state.value = "checking";
    error.value = "";
    try {
      distribution.value = await api.distribution();
      available.value = await api.updateCheck();
      state.value = available.value ? "available" : "latest";
    } catch (e) {
      if (silent) {
        const line = `update check: ${messageText(e)}`;
        console.warn(line);
        api.log("warn", line);
        state.value = "idle";
        return;
      }
      error.value = mapUpdateError("check", e);
      state.value = "failed";
    }
  }

  async function install(): Promise<void> {
    const offer = available.value;
    if (!offer || busy.value) return;
    if (manual.value) {
      try {
        await api.openRelease(offer.url);
      } catch (e) {
        error.value = mapUpdateError("open", e);
      }
      return;
    }
    state.value = "downloading";
    error.value = "";
    try {
      if (hook && !(await hook())) {
        state.value = "available";
        return;
      }
      progress.value = { done: 0, total: null };
      await api.updateInstall((p) => {
        progress.value = p;
      });
      state.value = "restarting";
    } catch (e) {
      error.value = mapUpdateError("install", e);
      state.value = "failed";
    }
  }

  function beforeInstall(fn: BeforeInstall): void {
    hook = fn;
  }

  /** Once, after the workspace has mounted. */
  async function init(changelog: string = changelogText): Promise<void> {
    if (started) return;
    started = true;
    distribution.value = await api.distribution();
    if (distribution.value === "development") return;
    showReleaseNotes(changelog).catch((e: unknown) =>
      console.error("[update] release notes failed:", e),
    );
    if (usePreferencesStore().values.checkUpdates) await check(true);
  }

  return {
    state,
    available,
    progress,
    error,
    distribution,
    busy,
    manual,
    check,
    install,
    beforeInstall,
    init,
  };
});
