// The output lines DTR and RTS, and the polling of the input lines RI, DSR and CTS.

import { defineStore } from "pinia";
import { onScopeDispose } from "vue";
import { api } from "../../core/api";
import type { LineSettings, ModemStatus } from "../../core/contract";
import { visibleInterval } from "../../core/pageVisibility";
import { useConnectionStore } from "./connectionStore";

export const SIGNAL_POLL_MS = 200;

const noLines = (status: ModemStatus): boolean =>
  status.cts === null &&
  status.dsr === null &&
  status.ri === null &&
  status.dcd === null;

export const useSignalLines = defineStore("signalLines", () => {
  const connection = useConnectionStore();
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
          timer.sync();
        }
      })
      .catch(() => {})
      .finally(() => {
        connection.signalPollPending = false;
      });
  }

  // The indicators of a minimised window show nobody anything: no timer then, and a read at
  // once when the window is shown again.
  const timer = visibleInterval(
    () => readOnce(connection.signalPollGeneration),
    SIGNAL_POLL_MS,
    () => polling,
  );

  function stopPolling(): void {
    connection.signalPollGeneration++;
    polling = false;
    timer.sync();
    connection.inputLines.ri = false;
    connection.inputLines.dsr = false;
    connection.inputLines.cts = false;
  }

  function startPolling(): void {
    stopPolling();
    polling = true;
    readOnce(connection.signalPollGeneration);
    timer.sync();
  }

  /** The "Poll" box: polls while checked and connected. */
  function setPollEnabled(on: boolean): void {
    connection.pollEnabled = on;
    if (on && connection.isConnected) startPolling();
    else stopPolling();
  }

  onScopeDispose(() => {
    timer.dispose();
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
