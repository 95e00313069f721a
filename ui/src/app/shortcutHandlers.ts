// The ten shortcut actions bound to the views that carry them out.

import { chartActions } from "../chart/chartActions";
import { useFilterStore } from "../filters/filterStore";
import { usePreferencesStore } from "../settings/preferences";
import type { ShortcutHandlers } from "../shortcuts/shortcutsStore";
import { useStreamStore } from "../stream/streamStore";
import { useConnectionSession } from "../terminal/connection/connectionSession";
import { clearReceive } from "../terminal/receive/receiveInstance";
import { useSender } from "../terminal/send/sender";
import { useShellStore } from "./shellTabs";

export function shortcutHandlers(): ShortcutHandlers {
  const preferences = usePreferencesStore();
  const shell = useShellStore();
  return {
    send: () => void useSender().sendNow(),
    // The stream panel takes the search when it holds the focus or the chart is shown.
    search: () => useFilterStore().toggleSearch(true),
    toggleSettings: () => {
      preferences.open = !preferences.open;
    },
    toggleHelp: () => shell.toggleHelp(),
    togglePort: () => void useConnectionSession().togglePort(),
    clearReceive: () => clearReceive(),
    pauseWave: () => void chartActions.pause(),
    fitWave: () => void chartActions.auto(),
    exportWave: () => void chartActions.exportCsv(),
    dataStream: () => useStreamStore().toggle(),
  };
}
