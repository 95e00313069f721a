// Start-up of the connection panel and the handling of user changes to its controls.

import { onLanguageChange } from "../../i18n/language";
import { usePortListStore } from "../ports/portListStore";
import {
  readSerialSettings,
  registerSettingsSource,
  saveSerialSettings,
} from "../serialSettings";
import { useConnectionSession } from "./connectionSession";
import { useConnectionStore } from "./connectionStore";
import type { LineForm } from "./lineSettings";

const LINE_KEYS: ReadonlyArray<keyof LineForm> = [
  "baudRateSelect",
  "baudRateManualInput",
  "baudRateManual",
  "dataBits",
  "stopBits",
  "parity",
  "flowControl",
];

/** A user change of a line setting (baud, data bits, parity, stop bits, flow control). */
export function lineSettingsChanged(): void {
  saveSerialSettings();
  void useConnectionSession().settingsChanged();
}

/**
 * Ends a leftover connection, sets up the device list with its refreshes, loads the stored
 * line settings and shows the disconnected state. Returns the function that undoes the
 * registrations (for tests; the page keeps them for its lifetime).
 */
export function startConnection(): () => void {
  const connection = useConnectionStore();
  const ports = usePortListStore();
  const session = useConnectionSession();

  void session.endLeftover();
  void ports.refreshPorts();
  ports.startAutoRefresh();

  const stored = readSerialSettings(localStorage);
  for (const key of LINE_KEYS)
    (connection.form as Record<keyof LineForm, unknown>)[key] = stored[key];

  const stops = [
    onLanguageChange(() => void ports.refreshPorts()),
    registerSettingsSource(() => {
      const fields: Partial<LineForm> & { lastPort: string } = {
        ...connection.form,
        lastPort: ports.selected,
      };
      return fields;
    }),
    ports.onChange((change) => {
      if (change === "port") saveSerialSettings();
      void session.settingsChanged();
    }),
  ];
  session.setUiConnected(false);

  return () => {
    ports.stopAutoRefresh();
    for (const stop of stops) stop();
  };
}
