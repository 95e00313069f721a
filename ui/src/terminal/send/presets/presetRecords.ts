// The ten quick-send presets as stored under "serialPresets".

export const PRESETS_KEY = "serialPresets";
export const PRESET_COUNT = 10;

export interface PresetRecord {
  /** The note shown beside the data. */
  name: string;
  data: string;
  hex: boolean;
}

export function emptyPreset(): PresetRecord {
  return { name: "", data: "", hex: false };
}

function readRecord(value: unknown): PresetRecord {
  const record =
    typeof value === "object" && value !== null
      ? (value as Record<string, unknown>)
      : {};
  return {
    name: typeof record.name === "string" ? record.name : "",
    data: typeof record.data === "string" ? record.data : "",
    hex: record.hex === true,
  };
}

/** Exactly ten records from the stored text; anything that is not a JSON array gives none. */
export function parsePresets(text: string | null): PresetRecord[] {
  let stored: unknown = null;
  try {
    stored = text === null ? null : JSON.parse(text);
  } catch {
    stored = null;
  }
  const list = Array.isArray(stored) ? stored.slice(0, PRESET_COUNT) : [];
  const records = list.map(readRecord);
  while (records.length < PRESET_COUNT) records.push(emptyPreset());
  return records;
}

export function readPresets(storage: Storage): PresetRecord[] {
  let text: string | null = null;
  try {
    text = storage.getItem(PRESETS_KEY);
  } catch {
    text = null;
  }
  return parsePresets(text);
}

export function writePresets(
  storage: Storage,
  records: readonly PresetRecord[],
): void {
  const ten = parsePresets(JSON.stringify(records.slice(0, PRESET_COUNT)));
  try {
    storage.setItem(PRESETS_KEY, JSON.stringify(ten));
  } catch (e) {
    console.error("[presets] saving failed:", e);
  }
}
