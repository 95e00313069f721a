// The "presets" store: the ten rows as last read from or written to storage, and their sending.

import { defineStore } from "pinia";
import { ref } from "vue";
import { byteUtil } from "../../../core/bytes";
import { translate } from "../../../i18n/language";
import { buildPayload } from "../payload";
import { useSender } from "../sender";
import { useSendStore } from "../sendStore";
import { readPresets, writePresets, type PresetRecord } from "./presetRecords";

export const usePresetStore = defineStore("presets", () => {
  const send = useSendStore();
  const sender = useSender();
  const records = ref<PresetRecord[]>(readPresets(localStorage));

  /** Rebuilds the rows from storage (after a language change). */
  function reload(): void {
    records.value = readPresets(localStorage);
  }

  /** Replaces row `index` from its three fields and stores all ten rows. */
  function edit(index: number, record: PresetRecord): void {
    const next = records.value.slice();
    next[index] = { ...record };
    records.value = next;
    writePresets(localStorage, next);
  }

  /** Sends row `index` by its own HEX box with the global checksum and line ending. */
  async function sendPreset(index: number): Promise<void> {
    if (!sender.connectedOrWarn()) return;
    const record = records.value[index];
    if (!record) return;
    const payload = sender.payloadOrToast(() =>
      buildPayload(record.data, {
        ...send.payloadOptions,
        hexMode: record.hex,
      }),
    );
    if (!payload) return;
    const shown = payload.hexMode
      ? byteUtil.toHex(payload.data)
      : payload.input;
    await sender.writeCounted(
      payload.data,
      () => `${translate("sys.txN", undefined, index + 1)} ${shown}\n`,
    );
  }

  return { records, reload, edit, sendPreset };
});
