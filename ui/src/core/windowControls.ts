// The frameless main window's own buttons, drag areas and maximised-state reports.

import { callCommand, inShell, subscribe } from "./ipc";

type StateListener = (maximized: boolean) => void;

/** Resize notices go to every window; only the main window has these controls. */
const OWN_LABEL = "main";

const listeners = new Set<StateListener>();
let stopResizeFeed: (() => void) | null = null;

function report(maximized: boolean): void {
  for (const fn of Array.from(listeners)) {
    try {
      fn(maximized);
    } catch (e) {
      console.error("[window] state listener failed:", e);
    }
  }
}

function ensureResizeFeed(): void {
  if (stopResizeFeed || !inShell) return;
  stopResizeFeed = subscribe("window:resized", (payload) => {
    if (payload.label === undefined || payload.label === OWN_LABEL) {
      report(payload.maximized === true);
    }
  });
  window.addEventListener(
    "pagehide",
    () => {
      stopResizeFeed?.();
      stopResizeFeed = null;
    },
    { once: true },
  );
}

async function operate(
  cmd: "window_minimize" | "window_toggle_maximize" | "window_close",
): Promise<void> {
  if (!inShell) return;
  await callCommand(cmd);
  await windowControls.requestState();
}

export const windowControls = {
  minimize: () => operate("window_minimize"),
  toggleMaximize: () => operate("window_toggle_maximize"),
  close: () => operate("window_close"),

  /** Asks the window for its maximised state and tells every listener. */
  async requestState(): Promise<void> {
    if (!inShell) return;
    report(await callCommand("window_is_maximized"));
  },

  onState(listener: StateListener): () => void {
    if (!inShell) return () => {};
    ensureResizeFeed();
    listeners.add(listener);
    return () => listeners.delete(listener);
  },

  /** Starts a window move; called on a primary-button press in a drag area. */
  startDrag(): void {
    if (!inShell) return;
    callCommand("window_start_drag").catch((e: unknown) =>
      console.error("[window] drag failed:", e),
    );
  },

  /** Shows a window that starts hidden (the splash shows itself). */
  async show(): Promise<void> {
    if (!inShell) return;
    await callCommand("window_show");
  },
};
