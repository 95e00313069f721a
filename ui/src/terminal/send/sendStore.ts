// The "send" store: the send settings of the left panel, the send field and the panel's look.

import { defineStore } from "pinia";
import { computed, reactive, ref } from "vue";
import type { ControlSettings } from "../serialSettings";
import { serialSettingsDefaults } from "../serialSettings";
import { CHECKSUM_KINDS } from "./checksum";
import { initialSendHeight } from "./grip";
import { NEWLINE_TYPES, type PayloadOptions } from "./payload";

export type StoredSendSettings = Pick<
  ControlSettings,
  | "hexMode"
  | "addChecksum"
  | "checksumType"
  | "autoSendInterval"
  | "appendNewline"
  | "newlineType"
  | "echoTx"
>;

export interface SendSettings extends StoredSendSettings {
  /** Not stored: a window always starts without timed sending. */
  autoSend: boolean;
}

export function sendSettingsDefaults(): StoredSendSettings {
  const d = serialSettingsDefaults();
  return {
    hexMode: d.hexMode,
    addChecksum: d.addChecksum,
    checksumType: d.checksumType,
    autoSendInterval: d.autoSendInterval,
    appendNewline: d.appendNewline,
    newlineType: d.newlineType,
    echoTx: d.echoTx,
  };
}

/** The stored fields, with kinds the selects do not offer replaced by their defaults. */
export function pickSendSettings(
  stored: StoredSendSettings,
): StoredSendSettings {
  const d = sendSettingsDefaults();
  const oneOf = (value: string, allowed: readonly string[], or: string) =>
    allowed.includes(value) ? value : or;
  return {
    hexMode: stored.hexMode,
    addChecksum: stored.addChecksum,
    checksumType: oneOf(stored.checksumType, CHECKSUM_KINDS, d.checksumType),
    autoSendInterval: stored.autoSendInterval,
    appendNewline: stored.appendNewline,
    newlineType: oneOf(stored.newlineType, NEWLINE_TYPES, d.newlineType),
    echoTx: stored.echoTx,
  };
}

export const useSendStore = defineStore("send", () => {
  const settings = reactive<SendSettings>({
    ...sendSettingsDefaults(),
    autoSend: false,
  });
  /** The send field's text. */
  const text = ref("");
  /** A timed series runs. */
  const autoSending = ref(false);
  /** The current run's id; taken anew at every start and stop. */
  const autoId = ref(0);
  const presetsShown = ref(false);
  /** Height of the send area in px; not stored. */
  const height = ref(
    initialSendHeight(typeof window === "undefined" ? 800 : window.innerHeight),
  );

  const payloadOptions = computed<PayloadOptions>(() => ({
    hexMode: settings.hexMode,
    addChecksum: settings.addChecksum,
    checksumType: settings.checksumType,
    appendNewline: settings.appendNewline,
    newlineType: settings.newlineType,
  }));

  function storedFields(): StoredSendSettings {
    return {
      hexMode: settings.hexMode,
      addChecksum: settings.addChecksum,
      checksumType: settings.checksumType,
      autoSendInterval: settings.autoSendInterval,
      appendNewline: settings.appendNewline,
      newlineType: settings.newlineType,
      echoTx: settings.echoTx,
    };
  }

  return {
    settings,
    text,
    autoSending,
    autoId,
    presetsShown,
    height,
    payloadOptions,
    storedFields,
  };
});
