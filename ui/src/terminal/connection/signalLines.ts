// The output lines DTR and RTS, and the polling of the input lines RI, DSR and CTS.

import { defineStore } from "pinia";
import { onScopeDispose } from "vue";
import { api } from "../../core/api";
import type { LineSettings, ModemStatus } from "../../core/contract";
import { onPageVisibility, pageHidden } from "../../core/pageVisibility";
import { useConnectionStore } from "./connectionStore";

export const SIGNAL_POLL_MS = 200;

const noLines = (status: ModemStatus): boolean =>
  status.cts === null &&
  status.dsr === null &&
  status.ri === null &&
  status.dcd === null;

export const useSignalLines = defineStore("signalLines", () => {
  const connection = useConnectionStore();
  let timer: ReturnType<typeof setInterval> | null = null;
  /** Reads are due: the box is checked, connected, and the lines can be read. */
  let polling = false;

  function send(lines: LineSettings): void {
    // A line that cannot be set (a network connection, a pseudo-terminal) is not an error here.
    api.serial.set(lines).catch(() => {});
  }

  /** After every open: the desired lines, without RTS when the flow control drives it. */
  function pushDesired(): void {
    send(
      connection.bHardwareFlow
        ? { dtr: connection.dtr }
        : { dtr: connection.dtr, rts: connection.rts },
    );
  }

  function toggleDtr(): void {
    connection.dtr = !connection.dtr;
    if (connection.isConnected) send({ dtr: connection.dtr });
  }

  function toggleRts(): void {
    if (connection.rtsManaged) return;
    if (connection.isConnected && connection.bHardwareFlow) return;
    connection.rts = !connection.rts;
    if (connection.isConnected) send({ rts: connection.rts });
  }

  function readOnce(generation: number): void {
    if (connection.signalPollPending) return;
    connection.signalPollPending = true;
    api.serial
      .get()
      .then((status) => {
        if (!connection.isConnected) return;
        if (generation !== connection.signalPollGeneration) return;
        connection.inputLines.ri = status.ri === true;
        connection.inputLines.dsr = status.dsr === true;
        connection.inputLines.cts = status.cts === true;
        // No line could be read (a pseudo-terminal, a socket): this connection never will, so
        // the poll ends until the next open or the next check of the box.
        if (noLines(status)) {
          polling = false;
          syncTimer();
        }
      })
      .catch(() => {})
      .finally(() => {
        connection.signalPollPending = false;
      });
  }

  // The indicators of a minimised window show nobody anything: no timer then, and a read at
  // once when the window is shown again.
  function syncTimer(): void {
    const run = polling && !pageHidden();
    if (run && timer === null) {
      const generation = connection.signalPollGeneration;
      timer = setInterval(() => readOnce(generation), SIGNAL_POLL_MS);
    }
    if (!run && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  }

  const stopWatchingVisibility = onPageVisibility((visible) => {
    if (visible && polling) readOnce(connection.signalPollGeneration);
    syncTimer();
  });

  function stopPolling(): void {
    connection.signalPollGeneration++;
    polling = false;
    syncTimer();
    connection.inputLines.ri = false;
    connection.inputLines.dsr = false;
    connection.inputLines.cts = false;
  }

  function startPolling(): void {
    stopPolling();
    polling = true;
    readOnce(connection.signalPollGeneration);
    syncTimer();
  }

  /** The "Poll" box: polls while checked and connected. */
  function setPollEnabled(on: boolean): void {
    connection.pollEnabled = on;
    if (on && connection.isConnected) startPolling();
    else stopPolling();
  }

  onScopeDispose(() => {
    if (timer !== null) clearInterval(timer);
    stopWatchingVisibility();
  });

  return {
    pushDesired,
    toggleDtr,
    toggleRts,
    startPolling,
    stopPolling,
    setPollEnabled,
  };
});
