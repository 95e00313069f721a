// Binds the theme manager to the preferences and the data colours to every applied theme.

import { usePreferencesStore } from "../settings/preferences";
import { themeManager } from "./themeManager";
import { useThemeColorsStore } from "./themeColors";
import { startThemeArtwork } from "./artworkStartup";

let started = false;

export function startThemes(): void {
  if (started) return;
  started = true;
  const colors = useThemeColorsStore();
  themeManager.onDidChangeTheme((id: string) => colors.applyTheme(id));
  startThemeArtwork();
  usePreferencesStore().bindTheme((id) => themeManager.setTheme(id));
}
