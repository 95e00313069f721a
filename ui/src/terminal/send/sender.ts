// Single sends: the send button, presets and the device command all write through here, so
// every success is counted and echoed and every failure becomes a "[TX ERROR]" line.

import { defineStore } from "pinia";
import { showToast } from "../../core/api";
import { messageOf } from "../../core/errors";
import { translate } from "../../i18n/language";
import { useConnectionSession } from "../connection/connectionSession";
import { txErrorLine, useAutoSend } from "./autoSend";
import { buildPayload, echoText, type Payload } from "./payload";
import { sendOutlets } from "./sendOutlets";
import { useSendStore } from "./sendStore";

export const useSender = defineStore("sender", () => {
  const send = useSendStore();
  const session = useConnectionSession();
  const auto = useAutoSend();

  /** Refuses with a toast while not connected. */
  function connectedOrWarn(): boolean {
    if (session.isConnected) return true;
    showToast(translate("toast.connectFirst"), "warning");
    return false;
  }

  /** Builds with `build`; a failure is shown as "Send failed" and gives null. */
  function payloadOrToast(build: () => Payload | null): Payload | null {
    try {
      return build();
    } catch (e) {
      showToast(
        translate("toast.sendFailed", undefined, messageOf(e)),
        "error",
      );
      return null;
    }
  }

  /** Writes; on success counts the bytes and adds the echo line that `echo` gives, if any. */
  function writeCounted(
    bytes: Uint8Array,
    echo: () => string | null,
  ): Promise<boolean> {
    return session.writeBytes(
      bytes,
      () => {
        const outlets = sendOutlets();
        outlets.addTx(bytes.length);
        const line = echo();
        if (line !== null) outlets.addTxLine(line);
      },
      (error) => sendOutlets().addSysLine(txErrorLine(error)),
    );
  }

  /** The send button and the send shortcut. */
  async function sendNow(): Promise<void> {
    if (!connectedOrWarn()) return;
    if (send.settings.autoSend) {
      if (send.autoSending) auto.stopAutoSend(true);
      else auto.startAutoSend();
      return;
    }
    const payload = payloadOrToast(() =>
      buildPayload(send.text, send.payloadOptions),
    );
    if (!payload) return;
    await writeCounted(payload.data, () =>
      send.settings.echoTx
        ? `${translate("sys.tx")} ${echoText(payload)}\n`
        : null,
    );
  }

  return { sendNow, connectedOrWarn, payloadOrToast, writeCounted };
});
