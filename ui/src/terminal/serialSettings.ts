// The persisted terminal settings "serialSettings": one object, each control under its element
// id. Every terminal panel contributes its own fields to a save; the save merges them over what
// is stored, so fields written by others (such as `netConfig`) survive.

import {
  isPlainObject,
  mergeJsonRecord,
  readJsonRecord,
  type JsonRecord,
} from "../settings/jsonRecord";

export const SERIAL_SETTINGS_KEY = "serialSettings";

export function serialSettingsDefaults() {
  return {
    baudRateSelect: "115200",
    baudRateManualInput: "",
    baudRateManual: false,
    dataBits: "8",
    stopBits: "1",
    parity: "none",
    flowControl: "none",
    autoFrame: true,
    frameTimeout: "100",
    frameMode: "timeout",
    frameKind: "delimiter",
    frameHead: "",
    frameTail: "0D 0A",
    frameLength: "8",
    lenOffset: "2",
    lenType: "u8",
    lenAdjust: "0",
    showTimestamp: false,
    hexDisplay: false,
    hexMode: false,
    addChecksum: false,
    checksumType: "sum",
    autoSendInterval: "1000",
    echoTx: true,
    appendNewline: false,
    newlineType: "crlf",
    encoding: "utf-8",
    bufferMaxFrames: "5000",
    bufferMaxChars: "200000",
  };
}

export type ControlSettings = ReturnType<typeof serialSettingsDefaults>;

export interface SerialSettings extends ControlSettings {
  /** The list value selected at the last save; null when none was stored. */
  lastPort: string | null;
  /** Per network mode address fields; kept as stored, read through `loadNetFields`. */
  netConfig: JsonRecord;
  /** The text of the typed device path entry. */
  customPath: string;
}

/** The stored object with the default for every key missing or of another JSON type. */
export function readSerialSettings(storage: Storage): SerialSettings {
  const stored = readJsonRecord(storage, SERIAL_SETTINGS_KEY);
  const values: Record<string, unknown> = serialSettingsDefaults();
  for (const [key, fallback] of Object.entries(values)) {
    const value = stored[key];
    if (typeof value === typeof fallback) values[key] = value;
  }
  return {
    ...(values as ControlSettings),
    lastPort: typeof stored.lastPort === "string" ? stored.lastPort : null,
    netConfig: isPlainObject(stored.netConfig) ? stored.netConfig : {},
    customPath: typeof stored.customPath === "string" ? stored.customPath : "",
  };
}

export type SettingsSource = () => Partial<ControlSettings> & {
  lastPort?: string | null;
};

const sources = new Set<SettingsSource>();

/** Adds a panel's fields to every later save; returns the function that removes them again. */
export function registerSettingsSource(source: SettingsSource): () => void {
  sources.add(source);
  return () => sources.delete(source);
}

/** Builds the fields from every source and merges them into the stored object. */
export function saveSerialSettings(storage: Storage = localStorage): void {
  const fields: Record<string, unknown> = {};
  for (const source of Array.from(sources)) Object.assign(fields, source());
  // An empty current selection keeps the stored last port.
  if (!fields.lastPort) delete fields.lastPort;
  try {
    mergeJsonRecord(storage, SERIAL_SETTINGS_KEY, fields);
  } catch (e) {
    console.error("[settings] saving serialSettings failed:", e);
  }
}

/** Writes `netConfig` alone, by the same merge. */
export function saveNetConfig(
  netConfig: JsonRecord,
  storage: Storage = localStorage,
): void {
  try {
    mergeJsonRecord(storage, SERIAL_SETTINGS_KEY, { netConfig });
  } catch (e) {
    console.error("[settings] saving netConfig failed:", e);
  }
}

/** Writes the typed device path alone, by the same merge. */
export function saveCustomPath(
  customPath: string,
  storage: Storage = localStorage,
): void {
  try {
    mergeJsonRecord(storage, SERIAL_SETTINGS_KEY, { customPath });
  } catch (e) {
    console.error("[settings] saving the device path failed:", e);
  }
}
