// The whole of local storage as one object, key -> stored text, in the storage's own order.

export type Snapshot = Record<string, string>;

export function takeSnapshot(storage: Storage): Snapshot {
  const snapshot: Snapshot = {};
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key === null) continue;
    let value = "";
    try {
      value = storage.getItem(key) ?? "";
    } catch {
      // An unreadable value is kept as the empty text.
    }
    snapshot[key] = value;
  }
  return snapshot;
}
