// Defensive reading and merging writes of JSON records in local storage.

export type JsonRecord = Record<string, unknown>;

export function isPlainObject(value: unknown): value is JsonRecord {
  if (typeof value !== "object" || value === null || Array.isArray(value))
    return false;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/** The stored object under `key`, or {} when missing, unparsable or not a plain object. */
export function readJsonRecord(storage: Storage, key: string): JsonRecord {
  try {
    const text = storage.getItem(key);
    if (text === null) return {};
    const value: unknown = JSON.parse(text);
    return isPlainObject(value) ? value : {};
  } catch {
    return {};
  }
}

/** Overlays `fields` on what is stored (shallow), so fields other writers own survive. */
export function mergeJsonRecord(
  storage: Storage,
  key: string,
  fields: JsonRecord,
): void {
  storage.setItem(
    key,
    JSON.stringify({ ...readJsonRecord(storage, key), ...fields }),
  );
}
