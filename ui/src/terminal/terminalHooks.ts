// What the connection panel needs from the other terminal views (receive view, receive framing,
// stream panel, send panel). Each view fills in its part when it starts; until then a part does
// nothing, so the connection works with whatever views exist.

import type { DataChunk } from "../core/contract";

export interface TerminalHooks {
  /** Adds a system line to the receive view; `text` ends with its line break. */
  addSysLine(text: string): void;
  /** The receive router: every received record of the current connection. */
  routeData(bytes: Uint8Array, record: DataChunk): void;
  /** Ends what the receive framing still holds: pending bytes and an open frame become frames. */
  flushFraming(): void;
  /** Forgets the detected frame tail, so a new connection detects its own. */
  resetTailFramer(): void;
  /** Restarts the stream panel's decoder at a frame boundary. */
  resyncStream(): void;
  /** Shows bytes the page wrote in the stream panel. */
  streamTx(bytes: Uint8Array): void;
  /** Ends the send panel's timed sending and clears its check box. */
  stopAutoSend(): void;
}

const nothing: TerminalHooks = {
  addSysLine: () => {},
  routeData: () => {},
  flushFraming: () => {},
  resetTailFramer: () => {},
  resyncStream: () => {},
  streamTx: () => {},
  stopAutoSend: () => {},
};

let current: TerminalHooks = { ...nothing };

export function terminalHooks(): Readonly<TerminalHooks> {
  return current;
}

/** Installs some of the hooks; the returned function puts the previous ones back. */
export function setTerminalHooks(part: Partial<TerminalHooks>): () => void {
  const before = current;
  current = { ...current, ...part };
  return () => {
    current = { ...current };
    for (const key of Object.keys(part) as Array<keyof TerminalHooks>)
      (current as Record<keyof TerminalHooks, unknown>)[key] = before[key];
  };
}

export function resetTerminalHooks(): void {
  current = { ...nothing };
}
