// What the receive view tells the views that arrive later (the data stream panel, the filter
// views and the search). Until a view installs its part, that part does nothing.

import type { LogEntry } from "./logEntry";

export interface StreamOutlet {
  /** One row of the stream panel. */
  add(dir: "rx" | "tx", bytes: Uint8Array): void;
  /** Every received byte, for the panel's protocol decoder. */
  feed(bytes: Uint8Array): void;
  clear(): void;
  setHex(hex: boolean): void;
  setEncoding(value: string): void;
}

export interface FilterOutlet {
  entryAdded(entry: LogEntry): void;
  /** The oldest `removed` entries left the log. */
  logTrimmed(removed: number): void;
  /** The main view was drawn again from the log. */
  rebuild(): void;
  clear(): void;
}

export interface SearchOutlet {
  markHits(line: HTMLElement): void;
  /** Line elements were removed from the main area. */
  dropVanished(): void;
  remark(): void;
  clear(): void;
  barShown(): boolean;
}

export interface ReceiveOutlets {
  stream: StreamOutlet;
  filters: FilterOutlet;
  search: SearchOutlet;
}

function idle(): ReceiveOutlets {
  return {
    stream: {
      add: () => {},
      feed: () => {},
      clear: () => {},
      setHex: () => {},
      setEncoding: () => {},
    },
    filters: {
      entryAdded: () => {},
      logTrimmed: () => {},
      rebuild: () => {},
      clear: () => {},
    },
    search: {
      markHits: () => {},
      dropVanished: () => {},
      remark: () => {},
      clear: () => {},
      barShown: () => false,
    },
  };
}

let current: ReceiveOutlets = idle();

export function receiveOutlets(): Readonly<ReceiveOutlets> {
  return current;
}

/** Installs some outlets; the returned function puts the previous ones back. */
export function setReceiveOutlets(part: Partial<ReceiveOutlets>): () => void {
  const before = current;
  current = { ...current, ...part };
  return () => {
    current = { ...current };
    for (const key of Object.keys(part) as Array<keyof ReceiveOutlets>)
      (current as Record<keyof ReceiveOutlets, unknown>)[key] = before[key];
  };
}
