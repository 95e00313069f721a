// The open and close sequences, reconnection when settings change, and the operations other
// views use (`togglePort`, `closePort`, `isConnected`, `writeBytes`).

import { defineStore } from "pinia";
import { computed } from "vue";
import { isReplayPath } from "../../capture/replayFormat";
import { api, showToast } from "../../core/api";
import type { DataChunk } from "../../core/contract";
import { CoreError, messageOf } from "../../core/errors";
import { createTaskQueue } from "../../core/serialQueue";
import { translate } from "../../i18n/language";
import { isNetworkMode, portProblem } from "../ports/netModes";
import { usePortListStore } from "../ports/portListStore";
import { terminalHooks } from "../terminalHooks";
import { useConnectionStore } from "./connectionStore";
import { configSignature, serialConfig } from "./lineSettings";
import { openFailureMessage } from "./openFailure";
import { openHint } from "./openHint";
import { useSignalLines } from "./signalLines";

type Done = () => void;

export const useConnectionSession = defineStore("connectionSession", () => {
  const connection = useConnectionStore();
  const ports = usePortListStore();
  const signals = useSignalLines();

  /** Open and close sequences, one after another; a failed one does not stop the next. */
  const serialOperation = createTaskQueue();
  let unsubscribe: Array<() => void> = [];
  let switching = false;

  const isConnected = computed(() => connection.isConnected);

  function signature(): string {
    return configSignature(ports.devicePath, connection.form);
  }

  function releaseSubscriptions(): void {
    for (const fn of unsubscribe.splice(0)) fn();
  }

  /** The interface's connected or disconnected look; disconnecting ends timed sending. */
  function setUiConnected(flag: boolean): void {
    connection.uiConnected = flag;
    if (!flag) terminalHooks().stopAutoSend();
  }

  function markDisconnected(): void {
    connection.portOpen = false;
    signals.stopPolling();
    connection.statusKey = "sb.disconnected";
    setUiConnected(false);
  }

  function subscribe(generation: number, ended: { value: boolean }): void {
    const current = () => generation === connection.subscriptionGeneration;
    unsubscribe = [
      api.serial.onData((bytes: Uint8Array, record: DataChunk) => {
        if (current() && !connection.closing)
          terminalHooks().routeData(bytes, record);
      }),
      api.serial.onError((error: Error) => {
        if (!current()) return;
        showToast(
          translate("toast.portError", undefined, error.message),
          "error",
        );
        terminalHooks().addSysLine(
          `${translate("sys.error")} ${error.message}\n`,
        );
      }),
      api.serial.onClose(() => {
        if (!current()) return;
        ended.value = true;
        connection.subscriptionGeneration++;
        markDisconnected();
      }),
    ];
  }

  function resetReceive(): void {
    const hooks = terminalHooks();
    hooks.resyncStream();
    hooks.flushFraming();
    hooks.resetTailFramer();
  }

  /** Opens the chosen port, or `replay` (a capture's device path) when given. */
  async function openSequence(replay?: string): Promise<boolean> {
    const path = replay ?? ports.devicePath;
    const baudRate = connection.baudRate;
    const config = serialConfig(connection.form, baudRate);
    if (!path) {
      if (ports.mode) showToast(translate("serial.netAddrEmpty"), "warning");
      else if (ports.typedPath)
        showToast(translate("serial.devicePathEmpty"), "warning");
      else showToast(translate("serial.noCom"), "warning");
      return false;
    }
    const badPort = portProblem(ports.mode, ports.fields);
    if (badPort) {
      showToast(
        translate("serial.portInvalid", undefined, badPort.text, badPort.min),
        "warning",
      );
      return false;
    }
    if (baudRate === 0) {
      showToast(translate("toast.baudInvalid"), "warning");
      return false;
    }
    const generation = ++connection.subscriptionGeneration;
    const openedSignature = replay ?? signature();
    resetReceive();
    releaseSubscriptions();
    const ended = { value: false };
    subscribe(generation, ended);
    try {
      await api.serial.open(path, config);
    } catch (e) {
      const failure = openFailureMessage(
        { code: (e as { code?: string }).code, message: messageOf(e) },
        path,
      );
      const hint = openHint(e instanceof CoreError ? e.facts : undefined);
      const hintText = hint ? translate(hint.key, undefined, ...hint.args) : "";
      const message = translate(failure.key, undefined, failure.arg);
      showToast(
        hintText
          ? translate("toast.openWithHint", undefined, message, hintText)
          : message,
        "error",
      );
      // A toast is gone in seconds; the hint stays readable (and copyable) in the log.
      if (hintText) terminalHooks().addSysLine(`${hintText}\n`);
      connection.portOpen = false;
      connection.subscriptionGeneration++;
      releaseSubscriptions();
      return false;
    }
    if (ended.value) return false;
    if (!replay && !connection.closing && signature() !== openedSignature) {
      // The settings changed while the port opened: open again with the new ones.
      await api.serial.close().catch(() => {});
      connection.subscriptionGeneration++;
      return openSequence();
    }
    connection.openedPath = path;
    connection.openedBaud = baudRate;
    connection.portOpen = true;
    connection.bHardwareFlow = config.rtscts;
    connection.openedConfig = openedSignature;
    connection.statusKey = "sb.connected";
    setUiConnected(true);
    signals.pushDesired();
    if (connection.pollEnabled) signals.startPolling();
    return true;
  }

  function openPort(): Promise<boolean> {
    return serialOperation(openSequence);
  }

  /** The close sequence; `done` runs once the port is closed. */
  function closePort(done?: Done): Promise<boolean> {
    connection.closing = true;
    api.serial
      .autoStop()
      .catch((e: unknown) =>
        console.error("[serial] auto-send stop failed:", e),
      );
    return serialOperation(async () => {
      try {
        try {
          await api.serial.close();
        } catch (e) {
          showToast(
            translate("toast.closeFailed", undefined, messageOf(e)),
            "error",
          );
          return false;
        }
        connection.subscriptionGeneration++;
        releaseSubscriptions();
        terminalHooks().flushFraming();
        markDisconnected();
        done?.();
        return true;
      } finally {
        connection.closing = false;
      }
    });
  }

  function openedLine(): string {
    const path = connection.openedPath;
    const label = connection.portLabel(path);
    let line = `${translate("sys.portOpened")}: ${path}`;
    if (label) line += ` (${label})`;
    if (!isNetworkMode(path) && !isReplayPath(path))
      line += ` @ ${connection.openedBaud}`;
    return `${line}\n`;
  }

  function closedLine(): void {
    terminalHooks().addSysLine(`${translate("sys.portClosed")}\n`);
  }

  /** The connect button and its shortcut; ignored while the previous action runs. */
  async function togglePort(): Promise<void> {
    if (connection.busy) return;
    connection.busy = true;
    try {
      if (connection.isConnected) await closePort(closedLine);
      else if (await openPort()) terminalHooks().addSysLine(openedLine());
    } finally {
      connection.busy = false;
    }
  }

  /** Replays capture path `path` into the views, in place of the open connection. */
  async function openReplay(path: string): Promise<boolean> {
    if (connection.busy) return false;
    connection.busy = true;
    try {
      if (connection.isConnected && !(await closePort(closedLine)))
        return false;
      const opened = await serialOperation(() => openSequence(path));
      if (opened) terminalHooks().addSysLine(openedLine());
      return opened;
    } finally {
      connection.busy = false;
    }
  }

  /** After a user change of a connection setting: reopen when it no longer matches. */
  async function settingsChanged(): Promise<void> {
    if (switching || !connection.isConnected) return;
    // A replay has no line settings of its own.
    if (isReplayPath(connection.openedPath)) return;
    if (connection.baudRate === 0) return;
    if (signature() === connection.openedConfig) return;
    switching = true;
    try {
      if (!(await closePort(closedLine))) throw new Error("close failed");
      if (!(await openPort())) throw new Error("open failed");
      terminalHooks().addSysLine(openedLine());
    } catch (e) {
      console.error("[serial] switch failed", e);
    } finally {
      switching = false;
    }
  }

  /** Sends bytes of another view; refused with a toast while not connected. */
  async function writeBytes(
    bytes: Uint8Array,
    onSuccess?: () => void,
    onFailure?: (error: Error) => void,
  ): Promise<boolean> {
    if (!connection.isConnected) {
      showToast(translate("toast.connectFirst"), "warning");
      return false;
    }
    try {
      await api.serial.write(bytes);
    } catch (e) {
      onFailure?.(e instanceof Error ? e : new Error(messageOf(e)));
      return false;
    }
    terminalHooks().streamTx(bytes);
    onSuccess?.();
    return true;
  }

  /** Ends a connection left from before a reload (queued, so it runs first). */
  function endLeftover(): Promise<void> {
    return serialOperation(() => api.serial.close()).catch(() => {});
  }

  return {
    isConnected,
    togglePort,
    openPort,
    openReplay,
    closePort,
    settingsChanged,
    writeBytes,
    setUiConnected,
    endLeftover,
  };
});
