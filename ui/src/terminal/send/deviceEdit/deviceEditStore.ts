// The "deviceEdit" store: the device data editing fields (kept while the window lives, not
// stored) and the sending of the device memory command.

import { defineStore } from "pinia";
import { ref } from "vue";
import { showToast } from "../../../core/api";
import { byteUtil } from "../../../core/bytes";
import { messageOf } from "../../../core/errors";
import { translate } from "../../../i18n/language";
import { useSender } from "../sender";
import { deviceModifyCommand } from "./deviceCommand";

export const useDeviceEditStore = defineStore("deviceEdit", () => {
  const sender = useSender();
  const open = ref(false);
  const dataType = ref("uint8");
  const memAddress = ref("");
  const memValue = ref("");

  async function sendModify(): Promise<void> {
    if (!sender.connectedOrWarn()) return;
    const address = memAddress.value.trim();
    const value = memValue.value.trim();
    const type = dataType.value;
    try {
      const result = deviceModifyCommand(address, type, value);
      if (!result.ok) {
        showToast(translate(result.key), result.level);
        return;
      }
      const hex = byteUtil.toHex(result.bytes);
      await sender.writeCounted(
        result.bytes,
        () =>
          `${translate("sys.modify")} ${address} ${type} ${value} => ${hex}\n`,
      );
    } catch (e) {
      showToast(
        translate("toast.sendFailed", undefined, messageOf(e)),
        "error",
      );
    }
  }

  return { open, dataType, memAddress, memValue, sendModify };
});
