// The `shortcuts` store: one binding per action, persisted, recorded from the settings list,
// and one document-wide key listener that runs the registered handlers.

import { defineStore } from "pinia";
import { reactive, ref } from "vue";
import { confirmOpen } from "../core/confirm";
import { usePreferencesStore } from "../settings/preferences";
import {
  assignBinding,
  bindingText,
  defaultBindings,
  loadBindings,
  SHORTCUT_ACTIONS,
  SHORTCUTS_KEY,
  type ShortcutAction,
} from "./bindings";
import { leftToPage } from "./keyRouting";

export type ShortcutHandlers = Record<ShortcutAction, () => void>;

function readStored(): string | null {
  try {
    return localStorage.getItem(SHORTCUTS_KEY);
  } catch {
    return null;
  }
}

export const useShortcutsStore = defineStore("shortcuts", () => {
  const bindings = reactive(loadBindings(readStored()));
  const recording = ref<ShortcutAction | "">("");
  const conflict = ref<ShortcutAction | "">("");
  /** Set by the welcome screen while it is shown; shortcuts rest meanwhile. */
  const welcomeShown = ref(false);

  function save(): void {
    try {
      localStorage.setItem(SHORTCUTS_KEY, JSON.stringify({ ...bindings }));
    } catch (e) {
      console.error("[shortcuts] save failed:", e);
    }
  }

  function set(action: ShortcutAction, binding: string): void {
    conflict.value = assignBinding(bindings, action, binding);
    recording.value = "";
    save();
  }

  function restore(action: ShortcutAction): void {
    set(action, defaultBindings()[action]);
  }

  function restoreAll(): void {
    Object.assign(bindings, defaultBindings());
    conflict.value = "";
    recording.value = "";
    save();
  }

  function isDefault(action?: ShortcutAction): boolean {
    const defaults = defaultBindings();
    const actions = action ? [action] : SHORTCUT_ACTIONS;
    return actions.every((a) => bindings[a] === defaults[a]);
  }

  function stop(e: Event): void {
    e.preventDefault();
    e.stopPropagation();
  }

  /** Recording takes every key but Tab; true when the press was consumed. */
  function recordKey(e: KeyboardEvent): boolean {
    if (!recording.value) return false;
    if (e.key === "Tab") {
      recording.value = "";
      return true;
    }
    stop(e);
    if (e.key === "Escape") recording.value = "";
    else {
      const text = bindingText(e);
      if (text) set(recording.value, text);
    }
    return true;
  }

  function onKey(handlers: ShortcutHandlers, e: KeyboardEvent): void {
    const key = e.key;
    if (key === "F5" || key === "BrowserRefresh") return stop(e);
    if ((e.ctrlKey || e.metaKey) && (key === "r" || key === "R"))
      return stop(e);
    if (welcomeShown.value) return;
    if (recordKey(e)) return;
    if (e.repeat || e.isComposing) return;
    const text = bindingText(e);
    if (!text) return;
    const action = SHORTCUT_ACTIONS.find((a) => bindings[a] === text);
    if (!action) return;
    if (usePreferencesStore().open && action !== "toggleSettings") return;
    if (leftToPage(e, confirmOpen())) return;
    stop(e);
    handlers[action]();
  }

  /** Installs the key and wheel listeners; the returned function removes both. */
  function register(handlers: ShortcutHandlers): () => void {
    const key = (e: KeyboardEvent) => onKey(handlers, e);
    const wheel = (e: WheelEvent) => {
      if (e.ctrlKey) e.preventDefault();
    };
    document.addEventListener("keydown", key, true);
    document.addEventListener("wheel", wheel, {
      capture: true,
      passive: false,
    });
    return () => {
      document.removeEventListener("keydown", key, true);
      document.removeEventListener("wheel", wheel, { capture: true });
    };
  }

  return {
    bindings,
    recording,
    conflict,
    welcomeShown,
    set,
    restore,
    restoreAll,
    isDefault,
    register,
  };
});
