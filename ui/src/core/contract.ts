// The typed contract with the core: every command's arguments and result, every event's payload.

import type { ErrorObject } from "./ipc";

export interface PortInfo {
  path: string;
  manufacturer?: string;
  friendlyName?: string;
  vendorId?: string;
  productId?: string;
}

export interface BleDevice {
  address: string;
  name?: string | null;
  rssi?: number | null;
}

export interface ModemStatus {
  cts: boolean | null;
  dsr: boolean | null;
  ri: boolean | null;
  dcd: boolean | null;
}

export type Parity = "none" | "odd" | "even";

export interface SerialConfig {
  baudRate: number;
  dataBits: number;
  stopBits: number;
  parity: Parity;
  rtscts: boolean;
  xonxoff: boolean;
}

export interface LineSettings {
  dtr?: boolean;
  rts?: boolean;
  brk?: boolean;
}

export type FrameRule =
  | { kind: "timeout" }
  | { kind: "delimiter"; head: number[]; tail: number[] }
  | { kind: "fixed"; length: number }
  | {
      kind: "length";
      offset: number;
      width: number;
      bigEndian: boolean;
      adjust: number;
    };

export interface DataChunk {
  /** The received bytes (base64 on the wire, decoded by the ipc layer). */
  data: Uint8Array | number[];
  frameId: number;
  frameEnd: boolean;
  frames?: number[];
  generation?: number;
  idle?: boolean;
}

export interface AutoReport {
  id: number;
  sends: number;
  bytes: number;
  at: number;
  stopped: boolean;
  error: ErrorObject | null;
}

export type WaveProtocol = "auto" | "firewater" | "json" | "justfloat";

export interface WaveChannelRecord {
  protocolKey?: string;
  name: string;
  color: string;
  visible: boolean;
  gain: number;
  offset: number;
  base: number;
  end: number;
  min: number | null;
  max: number | null;
  mean: number | null;
  last: number | null;
}

export interface WaveSummary {
  generation: number;
  revision: number;
  protocol: WaveProtocol;
  detected: string | null;
  paused: boolean;
  channels: WaveChannelRecord[];
}

export interface WaveTrace {
  channel: number;
  points: Array<[number, number | null]>;
}

export interface WaveView {
  generation: number;
  revision: number;
  request: number;
  traces: WaveTrace[];
  min: number | null;
  max: number | null;
}

/** The fields a channel edit changes; the command takes a whole record carrying them. */
export type WaveChannelEdit = Partial<
  Pick<WaveChannelRecord, "name" | "color" | "visible" | "gain" | "offset">
>;

export interface PlatformInfo {
  isWin: boolean;
  isMac: boolean;
  version: string;
}

export type LogLevel = "error" | "warn" | "info" | "debug";

export interface SplashColors {
  bg: string;
  fg: string;
}

export interface UpdateOffer {
  version: string;
  notes?: string;
  pubDate?: string;
}

export type UpdateProgressEvent =
  | { event: "Started"; contentLength?: number | null }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

export type CaptureSide = "received" | "sent";

export interface CaptureState {
  recording: boolean;
  name: string | null;
  records: number | null;
  bytes: number | null;
  dropped: number | null;
  error: ErrorObject | null;
}

export interface CaptureFile {
  name: string;
  size: number;
}

export interface ReplayPosition {
  index: number;
  total: number;
  atUs: number;
  lengthUs: number;
  speed: number;
  paused: boolean;
}

export interface ReplayChange {
  speed?: number;
  paused?: boolean;
  step?: boolean;
  seek?: number;
}

export interface PlayReport {
  name: string;
  records: number;
  bytes: number;
  stopped: boolean;
  error: ErrorObject | null;
}

type NoArgs = Record<string, never>;
type Cmd<A, R> = { args: A; result: R };

export interface CommandMap {
  serial_list: Cmd<NoArgs, PortInfo[]>;
  ble_scan: Cmd<{ ms: number }, BleDevice[]>;
  serial_open: Cmd<{ path: string; config: SerialConfig }, null>;
  serial_close: Cmd<NoArgs, null>;
  serial_write: Cmd<{ data: number[] }, null>;
  serial_get: Cmd<NoArgs, ModemStatus>;
  serial_set: Cmd<LineSettings, null>;
  serial_auto_start: Cmd<
    { data: number[]; intervalMs: number; id: number },
    null
  >;
  serial_auto_stop: Cmd<NoArgs, null>;
  serial_configure_framing: Cmd<
    { timeoutMs: number; rule: FrameRule; generation: number },
    null
  >;
  capture_start: Cmd<NoArgs, CaptureState>;
  capture_stop: Cmd<NoArgs, CaptureState>;
  capture_state: Cmd<NoArgs, CaptureState>;
  capture_list: Cmd<NoArgs, CaptureFile[]>;
  capture_replay: Cmd<ReplayChange, ReplayPosition | null>;
  capture_play: Cmd<{ name: string; side: CaptureSide }, null>;
  capture_play_stop: Cmd<NoArgs, null>;
  wave_summary: Cmd<NoArgs, WaveSummary>;
  wave_view: Cmd<
    { start: number; end: number; width: number; request: number },
    WaveView
  >;
  wave_cursor: Cmd<{ sample: number }, Array<number | null>>;
  wave_channel: Cmd<{ index: number; channel: WaveChannelRecord }, null>;
  wave_clear: Cmd<NoArgs, null>;
  wave_pause: Cmd<{ paused: boolean }, null>;
  wave_protocol: Cmd<{ mode: WaveProtocol }, null>;
  wave_export_csv: Cmd<{ filename: string }, boolean>;
  save_binary_file: Cmd<{ filename: string; content: number[] }, boolean>;
  save_text_file: Cmd<{ filename: string; content: string }, boolean>;
  settings_backup: Cmd<{ data: Record<string, string> }, null>;
  settings_restore: Cmd<NoArgs, Record<string, string> | null>;
  theme_change: Cmd<{ name: string; bg: string; fg: string }, null>;
  get_splash_colors: Cmd<NoArgs, SplashColors>;
  log_configure: Cmd<{ level: LogLevel; file: boolean }, null>;
  log_file: Cmd<NoArgs, string>;
  log_reveal: Cmd<NoArgs, null>;
  diag_log: Cmd<{ level: string; message: string }, null>;
  app_ready: Cmd<NoArgs, null>;
  platform_info: Cmd<NoArgs, PlatformInfo>;
  app_version: Cmd<NoArgs, string>;
  distribution: Cmd<NoArgs, string>;
  updater_configured: Cmd<NoArgs, boolean>;
  updater_check: Cmd<NoArgs, UpdateOffer | null>;
  updater_install: Cmd<NoArgs, null>;
  app_restart: Cmd<NoArgs, null>;
  open_url: Cmd<{ url: string }, null>;
  window_minimize: Cmd<{ label?: string }, null>;
  window_toggle_maximize: Cmd<{ label?: string }, null>;
  window_close: Cmd<{ label?: string }, null>;
  window_show: Cmd<{ label?: string }, null>;
  window_is_maximized: Cmd<{ label?: string }, boolean>;
  window_start_drag: Cmd<{ label?: string }, null>;
}

export type CommandName = keyof CommandMap;
export type ArgsOf<K extends CommandName> = CommandMap[K]["args"];
export type ResultOf<K extends CommandName> = CommandMap[K]["result"];

export interface EventMap {
  "serial:data": DataChunk[];
  "serial:error": ErrorObject;
  "serial:close": null;
  "serial:auto": AutoReport;
  "wave:changed": null;
  "capture:state": CaptureState;
  "capture:played": PlayReport;
  "window:resized": { maximized: boolean; label?: string };
  "updater:progress": UpdateProgressEvent;
}

export type EventName = keyof EventMap;
