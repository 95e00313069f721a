// The whole window in the test document, for tests that follow a user through several areas.
import { vi } from "vitest";
import { APP_VERSION } from "../core/build";
import { LAST_VERSION_KEY, WELCOME_KEY } from "../update/releaseNotes";
import { flush, installFakeShell, type FakeShell } from "./fakeShell";

/** The first import transforms the whole window; a suite does it once, so no test pays for it. */
export async function loadWindowModules(): Promise<void> {
  await import("../app/App.vue");
}

/**
 * Empty storage and document for an English user, with a fake shell whose window is not
 * maximised and that lists no serial ports. A returning user has seen the welcome and this
 * version's release notes.
 */
export function freshWindowState(
  options: { returning?: boolean } = {},
): FakeShell {
  localStorage.clear();
  localStorage.setItem("serialLang", "en");
  if (options.returning ?? true) {
    localStorage.setItem(WELCOME_KEY, "done");
    localStorage.setItem(LAST_VERSION_KEY, APP_VERSION);
  }
  document.body.innerHTML = "";
  const shell = installFakeShell();
  shell.handlers.set("window_is_maximized", () => ({ ok: true, value: false }));
  shell.handlers.set("serial_list", () => ({ ok: true, value: [] }));
  return shell;
}

/** Mounts the window from freshly loaded modules and lets its start-up calls settle. */
export async function mountWindow() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const { default: App } = await import("../app/App.vue");
  const wrapper = mount(App, {
    global: { plugins: [createPinia()] },
    attachTo: document.body,
  });
  await flush(20);
  return wrapper;
}

export const byId = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;

export const toastTexts = () =>
  Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent);
