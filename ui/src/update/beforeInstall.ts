// The check the root component gives the `update` store: an install interrupts the connection
// and timed sending, so ask first when either is active, then stop both and keep the settings.

import { api } from "../core/api";
import { translate } from "../i18n/language";
import { useConnectionSession } from "../terminal/connection/connectionSession";
import { useConnectionStore } from "../terminal/connection/connectionStore";
import { saveSerialSettings } from "../terminal/serialSettings";
import { useAutoSend } from "../terminal/send/autoSend";
import { useSendStore } from "../terminal/send/sendStore";

export function makeBeforeInstall(): () => Promise<boolean> {
  return async () => {
    const connection = useConnectionStore();
    const send = useSendStore();
    if (connection.isConnected || send.autoSending) {
      const agreed = await api.dialog.confirm({
        title: translate("update.install"),
        message: translate("update.interrupt"),
        okText: translate("update.confirm"),
        cancelText: translate("update.cancel"),
      });
      if (!agreed) return false;
    }
    useAutoSend().stopAutoSend();
    if (connection.isConnected) await useConnectionSession().closePort();
    saveSerialSettings();
    return true;
  };
}
