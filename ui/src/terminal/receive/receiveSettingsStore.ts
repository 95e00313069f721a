// The "receiveSettings" store: the receive section's controls (display and framing), the text
// encoding and the small UI state of the receive view. Stored in "serialSettings" except the
// waveform protocol and the frame script, which belong to their own records.

import { defineStore } from "pinia";
import { computed, reactive, ref } from "vue";
import type { WaveProtocol } from "../../core/contract";
import type { ReceiveControls } from "../framing/receiveFraming";
import {
  serialSettingsDefaults,
  type ControlSettings,
  type SerialSettings,
} from "../serialSettings";
import { DEFAULT_ENCODING, encodingLabel } from "./encodings";

export const STORED_KEYS = [
  "autoFrame",
  "frameMode",
  "frameTimeout",
  "frameKind",
  "frameHead",
  "frameTail",
  "frameLength",
  "lenOffset",
  "lenType",
  "lenAdjust",
  "hexDisplay",
  "showTimestamp",
] as const satisfies ReadonlyArray<
  keyof ControlSettings & keyof ReceiveControls
>;

type StoredKey = (typeof STORED_KEYS)[number];
export type StoredControls = Pick<ControlSettings, StoredKey>;

function defaultControls(): ReceiveControls {
  const d = serialSettingsDefaults();
  const controls: Partial<ReceiveControls> = {};
  for (const key of STORED_KEYS)
    (controls as Record<StoredKey, unknown>)[key] = d[key];
  return {
    ...(controls as StoredControls),
    rxProtocol: "auto" as WaveProtocol,
    detectedTail: null,
  };
}

export const useReceiveSettingsStore = defineStore("receiveSettings", () => {
  const controls = reactive<ReceiveControls>(defaultControls());
  const encoding = ref(DEFAULT_ENCODING);
  const zoomText = ref("");
  const zoomShown = ref(false);
  const encodingMenuOpen = ref(false);

  const encodingText = computed(() => encodingLabel(encoding.value));

  function load(stored: SerialSettings): void {
    for (const key of STORED_KEYS)
      (controls as Record<StoredKey, unknown>)[key] = stored[key];
  }

  /** The fields this store adds to a save of "serialSettings". */
  function fields(): StoredControls & { encoding: string } {
    const out: Partial<StoredControls> = {};
    for (const key of STORED_KEYS)
      (out as Record<StoredKey, unknown>)[key] = controls[key];
    return { ...(out as StoredControls), encoding: encoding.value };
  }

  return {
    controls,
    encoding,
    zoomText,
    zoomShown,
    encodingMenuOpen,
    encodingText,
    load,
    fields,
  };
});
