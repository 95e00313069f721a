// Start-up of the send panel: stored settings in, the settings source and the hook that lets
// a disconnection end timed sending.

import { onLanguageChange } from "../../i18n/language";
import {
  readSerialSettings,
  registerSettingsSource,
  saveSerialSettings,
} from "../serialSettings";
import { setTerminalHooks } from "../terminalHooks";
import { useAutoSend } from "./autoSend";
import { convertSendText } from "./payload";
import { usePresetStore } from "./presets/presetStore";
import { pickSendSettings, useSendStore } from "./sendStore";

/** Returns the function that undoes the registrations (for tests; the page keeps them). */
export function startSend(): () => void {
  const send = useSendStore();
  const auto = useAutoSend();
  const presets = usePresetStore();
  Object.assign(
    send.settings,
    pickSendSettings(readSerialSettings(localStorage)),
  );
  const stops = [
    registerSettingsSource(() => send.storedFields()),
    setTerminalHooks({ stopAutoSend: () => auto.stopAutoSend() }),
    onLanguageChange(() => presets.reload()),
  ];
  return () => {
    for (const stop of stops) stop();
  };
}

/** "Hex send" was switched: the text follows when it converts, and a running series restarts. */
export function hexModeChanged(): void {
  const send = useSendStore();
  const converted = convertSendText(send.text, send.settings.hexMode);
  if (converted !== null) send.text = converted;
  payloadSettingChanged();
}

/** Checksum, its kind, the newline or its kind changed. */
export function payloadSettingChanged(): void {
  saveSerialSettings();
  useAutoSend().payloadChanged();
}

export function intervalChanged(): void {
  useAutoSend().intervalChanged();
  saveSerialSettings();
}
