// "Save data": the log as displayed, written as UTF-8 text through the save dialog.

import { api } from "../../core/api";
import { messageOf } from "../../core/errors";
import { showToast } from "../../core/toast";
import { translate } from "../../i18n/language";
import type { LogEntry } from "./logEntry";
import { saveFileName, saveTextInSlices } from "./saveText";

export async function saveReceive(
  entries: readonly LogEntry[],
  showTs: boolean,
): Promise<void> {
  const text = await saveTextInSlices(entries, showTs);
  if (text === "") {
    showToast(translate("toast.saveEmpty"), "info");
    return;
  }
  try {
    if (await api.dialog.saveText(text, saveFileName(new Date())))
      showToast(translate("toast.saved"), "info");
  } catch (e) {
    showToast(translate("toast.saveFailed", undefined, messageOf(e)), "error");
  }
}
