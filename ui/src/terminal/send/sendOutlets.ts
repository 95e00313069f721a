// Where the send panel's results go: the receive view's echo and system lines, the traffic
// counters and the stream panel's rows. Those views fill these in when they start; until then
// system lines and stream rows go through the terminal hooks and the rest is dropped.

import { terminalHooks } from "../terminalHooks";

export interface SendOutlets {
  /** An echo line ("tx" entry); `time` in ms since the epoch, else now. */
  addTxLine(text: string, time?: number): void;
  addSysLine(text: string): void;
  /** Counts bytes as sent. */
  addTx(bytes: number): void;
  /** One "tx" row of the stream panel. */
  streamAdd(bytes: Uint8Array, time?: number): void;
}

const fallback: SendOutlets = {
  addTxLine: () => {},
  addSysLine: (text) => terminalHooks().addSysLine(text),
  addTx: () => {},
  streamAdd: (bytes) => terminalHooks().streamTx(bytes),
};

let current: SendOutlets = { ...fallback };

export function sendOutlets(): Readonly<SendOutlets> {
  return current;
}

/** Installs some outlets; the returned function puts the previous ones back. */
export function setSendOutlets(part: Partial<SendOutlets>): () => void {
  const before = current;
  current = { ...current, ...part };
  return () => {
    current = { ...current };
    for (const key of Object.keys(part) as Array<keyof SendOutlets>)
      (current as Record<keyof SendOutlets, unknown>)[key] = before[key];
  };
}

export function resetSendOutlets(): void {
  current = { ...fallback };
}
