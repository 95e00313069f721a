// The ten shortcut actions bound to the views that carry them out.

import { chartActions } from "../chart/chartActions";
import { usePreferencesStore } from "../settings/preferences";
import type { ShortcutHandlers } from "../shortcuts/shortcutsStore";
import { shortcutTargets } from "../shortcuts/shortcutTargets";
import { useConnectionSession } from "../terminal/connection/connectionSession";
import { clearReceive } from "../terminal/receive/receiveInstance";
import { useSender } from "../terminal/send/sender";
import { useShellStore } from "./shellTabs";

export function shortcutHandlers(): ShortcutHandlers {
  const preferences = usePreferencesStore();
  const shell = useShellStore();
  return {
    send: () => void useSender().sendNow(),
    search: () => shortcutTargets().search(),
    toggleSettings: () => {
      preferences.open = !preferences.open;
    },
    toggleHelp: () => shell.toggleHelp(),
    togglePort: () => void useConnectionSession().togglePort(),
    clearReceive: () => clearReceive(),
    pauseWave: () => void chartActions.pause(),
    fitWave: () => void chartActions.auto(),
    exportWave: () => void chartActions.exportCsv(),
    dataStream: () => shortcutTargets().dataStream(),
  };
}
