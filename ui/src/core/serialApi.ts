// The serial part of the client: queued connection operations, epochs that drop writes and
// auto-send starts overtaken by a close, and the connection's events.

import type {
  AutoReport,
  BleDevice,
  DataChunk,
  FrameRule,
  LineSettings,
  ModemStatus,
  PortInfo,
  SerialConfig,
} from "./contract";

import { CoreError, normalizeError } from "./errors";
import { callCommand, inShell, pendingSubscriptions, subscribe } from "./ipc";
import { serialQueue } from "./serialQueue";

let writeEpoch = 0;
let autoEpoch = 0;
const settledOk: Promise<void> = Promise.resolve();
let lastAutoStart: Promise<unknown> = settledOk;
let lastAutoStop: Promise<void> = settledOk;
let lastFraming: Promise<void> = settledOk;

const swallow = (p: Promise<unknown>): Promise<void> =>
  p.then(
    () => undefined,
    () => undefined,
  );

function subscriptionsAndThen(...others: Promise<unknown>[]): Promise<unknown> {
  return Promise.all([...Array.from(pendingSubscriptions), ...others]);
}

const closedError = () => new CoreError("error.serial.closed");

export const serial = {
  async list(): Promise<PortInfo[]> {
    if (!inShell) return [];
    return callCommand("serial_list");
  },

  async bleScan(ms: number): Promise<BleDevice[]> {
    if (!inShell) return [];
    return callCommand("ble_scan", { ms });
  },

  /** Waits for the subscriptions and the last framing call, so no early byte is missed. */
  open(path: string, config: SerialConfig): Promise<void> {
    const copy: SerialConfig = { ...config };
    return serialQueue(async () => {
      await subscriptionsAndThen(lastFraming);
      await callCommand("serial_open", { path, config: copy });
    });
  },

  close(): Promise<void> {
    writeEpoch++;
    autoEpoch++;
    return serialQueue(async () => {
      if (!inShell) return;
      await callCommand("serial_close");
    });
  },

  write(bytes: ArrayLike<number>): Promise<void> {
    const data = Array.from(bytes);
    const epoch = writeEpoch;
    return serialQueue(async () => {
      if (epoch !== writeEpoch) throw closedError();
      await callCommand("serial_write", { data });
    });
  },

  autoStart(
    bytes: ArrayLike<number>,
    intervalMs: number,
    id: number,
  ): Promise<void> {
    const epoch = ++autoEpoch;
    if (!inShell) return Promise.resolve();
    const data = Array.from(bytes);
    // Captured now: a stop issued after this start waits for the start, not the reverse.
    const previousStop = lastAutoStop;
    const start = serialQueue(async () => {
      await subscriptionsAndThen(previousStop);
      if (epoch !== autoEpoch) throw closedError();
      await callCommand("serial_auto_start", { data, intervalMs, id });
    });
    lastAutoStart = start;
    return start;
  },

  autoStop(): Promise<void> {
    autoEpoch++;
    if (!inShell) return Promise.resolve();
    const previousStop = lastAutoStop;
    const previousStart = lastAutoStart;
    const stop = (async () => {
      await previousStop;
      await swallow(previousStart);
      await callCommand("serial_auto_stop");
    })();
    lastAutoStop = swallow(stop);
    return stop;
  },

  onAuto(handler: (report: AutoReport) => void): () => void {
    return subscribe("serial:auto", handler);
  },

  set(lines: LineSettings): Promise<void> {
    const copy: LineSettings = { ...lines };
    return serialQueue(async () => {
      await callCommand("serial_set", copy);
    });
  },

  async get(): Promise<ModemStatus> {
    if (!inShell) return { cts: null, dsr: null, ri: null, dcd: null };
    return callCommand("serial_get");
  },

  /** Fire and forget; `open` waits for the last of these calls. */
  configureFraming(
    timeoutMs: number,
    rule: FrameRule,
    generation: number,
  ): void {
    if (!inShell) return;
    lastFraming = callCommand("serial_configure_framing", {
      timeoutMs,
      rule,
      generation,
    }).then(
      () => undefined,
      (e: unknown) => console.error("[serial] configure framing failed:", e),
    );
  },

  onData(handler: (bytes: Uint8Array, record: DataChunk) => void): () => void {
    return subscribe("serial:data", (records) => {
      for (const record of records)
        handler(
          record.data instanceof Uint8Array
            ? record.data
            : Uint8Array.from(record.data),
          record,
        );
    });
  },

  onError(handler: (error: Error) => void): () => void {
    return subscribe("serial:error", (payload) =>
      handler(normalizeError(payload)),
    );
  },

  onClose(handler: (payload: null) => void): () => void {
    return subscribe("serial:close", handler);
  },
};
