// The output lines DTR and RTS, and the polling of the input lines RI, DSR and CTS.

import { defineStore } from "pinia";
import { onScopeDispose } from "vue";
import { api } from "../../core/api";
import type { LineSettings, ModemStatus } from "../../core/contract";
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
        if (noLines(status)) endTimer();
      })
      .catch(() => {})
      .finally(() => {
        connection.signalPollPending = false;
      });
  }

  function endTimer(): void {
    if (timer !== null) clearInterval(timer);
    timer = null;
  }

  function stopPolling(): void {
    connection.signalPollGeneration++;
    endTimer();
    connection.inputLines.ri = false;
    connection.inputLines.dsr = false;
    connection.inputLines.cts = false;
  }

  function startPolling(): void {
    stopPolling();
    const generation = connection.signalPollGeneration;
    readOnce(generation);
    timer = setInterval(() => readOnce(generation), SIGNAL_POLL_MS);
  }

  /** The "Poll" box: polls while checked and connected. */
  function setPollEnabled(on: boolean): void {
    connection.pollEnabled = on;
    if (on && connection.isConnected) startPolling();
    else stopPolling();
  }

  onScopeDispose(() => {
    if (timer !== null) clearInterval(timer);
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
