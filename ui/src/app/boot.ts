// The interface module: first paint in the stored theme, failure forwarding, the app, then the
// settings backup loop. Loaded by the entry module once local storage is restored.

import { createApp } from "vue";
import { createPinia } from "pinia";
import App from "./App.vue";
import { installErrorForwarding } from "./startup";
import { startBackupLoop } from "../backup/backupLoop";
import { api } from "../core/api";
import { callCommand, inShell } from "../core/ipc";
import { messageOf } from "../core/errors";
import { i18n } from "../i18n/vueI18n";
import { loadPreferences } from "../settings/preferenceRecord";
import { effectiveTheme, systemPrefersDark } from "../theme/themeIds";
import { installThemeStyles } from "../theme/themeStyles";
import "../styles/base.css";
import "../styles/shell.css";
import "../styles/overlays.css";
import "../styles/density.css";

installThemeStyles();
document.body.dataset.theme = effectiveTheme(
  loadPreferences(localStorage).theme,
  systemPrefersDark(),
);
installErrorForwarding();

const app = createApp(App);
app.use(createPinia());
app.use(i18n);
app.config.errorHandler = (err) => {
  console.error(err);
  api.log("error", messageOf(err));
};
app.mount("#vue-root");

if (inShell) {
  startBackupLoop({
    storage: localStorage,
    send: (data) => callCommand("settings_backup", { data }),
    target: window,
  });
}
