// "#about" in the page address opens the settings dialog at its About section (a link that
// tests and the help text can use). The hash is taken away again, so the same link works twice.

import { usePreferencesStore } from "../settings/preferences";

const ABOUT_HASH = "#about";

function follow(): void {
  if (window.location.hash !== ABOUT_HASH) return;
  const preferences = usePreferencesStore();
  preferences.section = "about";
  preferences.open = true;
  history.replaceState(
    null,
    "",
    window.location.pathname + window.location.search,
  );
}

/** Follows the link now and on every later hash change; returns the undo. */
export function installAboutLink(): () => void {
  follow();
  window.addEventListener("hashchange", follow);
  return () => window.removeEventListener("hashchange", follow);
}
