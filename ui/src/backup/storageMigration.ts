// Upgrades what older versions stored to the current storage version.

import { mergeJsonRecord, readJsonRecord } from "../settings/jsonRecord";
import { normalizeThemeId } from "../theme/themeIds";

export const STORAGE_VERSION_KEY = "serial.storage.version";
export const STORAGE_VERSION = 2;

function storedVersion(storage: Storage): number {
  const text = storage.getItem(STORAGE_VERSION_KEY);
  const version = text === null || text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(version) ? version : 1;
}

/** Version 2: theme ids normalised, flow control as one field. */
function upgradeTo2(storage: Storage): void {
  const legacy = storage.getItem("app.theme");
  if (legacy !== null) {
    const id = normalizeThemeId(legacy);
    if (id !== "" && id !== legacy) storage.setItem("app.theme", id);
  }
  const prefs = readJsonRecord(storage, "serial.preferences.v2");
  if (typeof prefs.theme === "string") {
    const id = normalizeThemeId(prefs.theme);
    if (id !== "")
      mergeJsonRecord(storage, "serial.preferences.v2", { theme: id });
  }
  const serial = readJsonRecord(storage, "serialSettings");
  if (!("flowControl" in serial) && (serial.rtscts || serial.xonxoff)) {
    mergeJsonRecord(storage, "serialSettings", {
      flowControl: serial.rtscts ? "rtscts" : "xonxoff",
    });
  }
}

const steps: ReadonlyArray<[number, (storage: Storage) => void]> = [
  [2, upgradeTo2],
];

export function migrateStorage(storage: Storage): void {
  const from = storedVersion(storage);
  if (from >= STORAGE_VERSION) return;
  for (const [version, step] of steps) {
    if (version <= from) continue;
    try {
      step(storage);
    } catch {
      // A step that fails leaves its data as it was; the others still run.
    }
  }
  storage.setItem(STORAGE_VERSION_KEY, String(STORAGE_VERSION));
}
