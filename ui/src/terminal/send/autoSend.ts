// Timed sending: the core writes a run's bytes on its own timer; this store starts, restarts
// and stops runs by id and turns the core's progress reports into counts, rows and echo lines.

import { defineStore } from "pinia";
import { api, showToast } from "../../core/api";
import type { AutoReport } from "../../core/contract";
import { messageOf, normalizeError } from "../../core/errors";
import { translate } from "../../i18n/language";
import { useConnectionSession } from "../connection/connectionSession";
import { normalizeInterval } from "./interval";
import { buildPayload, echoText, type Payload } from "./payload";
import { sendOutlets } from "./sendOutlets";
import { useSendStore } from "./sendStore";

/** Edits while a series runs restart it this long after the last one. */
export const RESTART_DELAY_MS = 300;
/** At most this many stream rows per report, however many sends it counts. */
export const MAX_STREAM_ROWS = 100;
/** From this interval on the core reports every write, so its time stamps each row. */
const PER_WRITE_REPORT_MS = 50;

interface Run {
  payload: Payload;
  intervalMs: number;
}

export function txErrorLine(error: unknown): string {
  return `${translate("sys.txError")} ${messageOf(error)}\n`;
}

export function autoEchoLine(payload: Payload, sends: number): string {
  const count = sends > 1 ? ` ×${sends}` : "";
  return `${translate("sys.tx")} ${echoText(payload)}${count}\n`;
}

export const useAutoSend = defineStore("autoSend", () => {
  const send = useSendStore();
  const session = useConnectionSession();
  /** Runs whose last report has not come yet; a restarted run stays until then. */
  const runs = new Map<number, Run>();
  let subscribed = false;
  let restartTimer: ReturnType<typeof setTimeout> | null = null;

  function cancelRestart(): void {
    if (restartTimer !== null) clearTimeout(restartTimer);
    restartTimer = null;
  }

  /** Normalises the interval field, rewriting it when it differs. */
  function applyInterval(): number {
    const interval = normalizeInterval(send.settings.autoSendInterval);
    if (String(interval) !== send.settings.autoSendInterval)
      send.settings.autoSendInterval = String(interval);
    return interval;
  }

  function stopAutoSend(keepChecked = false): void {
    cancelRestart();
    if (send.autoSending) {
      send.autoId++;
      send.autoSending = false;
      api.serial
        .autoStop()
        .catch((e: unknown) =>
          console.error("[send] auto-send stop failed:", e),
        );
    }
    if (!keepChecked) send.settings.autoSend = false;
  }

  /** Starts a series, or replaces the running one with a new run id (the core ends the old). */
  function startAutoSend(): void {
    cancelRestart();
    let payload: Payload | null;
    try {
      payload = buildPayload(send.text, send.payloadOptions);
    } catch (e) {
      showToast(
        translate("toast.sendFailed", undefined, messageOf(e)),
        "error",
      );
      stopAutoSend();
      return;
    }
    if (!payload) {
      showToast(translate("toast.sendEmpty"), "warning");
      stopAutoSend();
      return;
    }
    if (!subscribed) {
      subscribed = true;
      api.serial.onAuto(onReport);
    }
    const id = ++send.autoId;
    send.autoSending = true;
    const intervalMs = applyInterval();
    runs.set(id, { payload, intervalMs });
    api.serial.autoStart(payload.data, intervalMs, id).catch((e: unknown) => {
      runs.delete(id);
      if (id !== send.autoId) return;
      send.autoSending = false;
      sendOutlets().addSysLine(txErrorLine(e));
    });
  }

  function onReport(report: AutoReport): void {
    const run = runs.get(report.id);
    if (!run) return;
    const outlets = sendOutlets();
    if (report.sends > 0) {
      outlets.addTx(report.bytes);
      const time =
        run.intervalMs >= PER_WRITE_REPORT_MS ? report.at : Date.now();
      const rows = Math.min(report.sends, MAX_STREAM_ROWS);
      for (let i = 0; i < rows; i++) outlets.streamAdd(run.payload.data, time);
      if (send.settings.echoTx)
        outlets.addTxLine(autoEchoLine(run.payload, report.sends), time);
    }
    if (!report.stopped) return;
    runs.delete(report.id);
    if (report.id === send.autoId) {
      cancelRestart();
      send.autoSending = false;
      send.settings.autoSend = false;
    }
    if (report.error)
      outlets.addSysLine(txErrorLine(normalizeError(report.error)));
  }

  /** The check box was clicked; `checked` is its new state. */
  function autoSendToggled(checked: boolean): void {
    if (!checked) {
      stopAutoSend();
      return;
    }
    stopAutoSend(true);
    if (session.isConnected) {
      startAutoSend();
    } else {
      showToast(translate("toast.connectFirst"), "warning");
      send.settings.autoSend = false;
    }
  }

  function intervalChanged(): void {
    applyInterval();
    if (send.autoSending) startAutoSend();
  }

  /** The text or a payload setting changed: a running series picks it up shortly. */
  function payloadChanged(): void {
    if (!send.autoSending) return;
    cancelRestart();
    restartTimer = setTimeout(() => {
      restartTimer = null;
      if (send.autoSending) startAutoSend();
    }, RESTART_DELAY_MS);
  }

  return {
    startAutoSend,
    stopAutoSend,
    autoSendToggled,
    intervalChanged,
    payloadChanged,
  };
});
