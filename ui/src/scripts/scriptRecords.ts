// The stored frame scripts: read defensively, written whole.

import { translate } from "../i18n/language";
import { EXAMPLES } from "./examples";

export const SCRIPTS_KEY = "serial.frameScripts.v1";
export const ACTIVE_KEY = "serial.frameScripts.active";

export interface ScriptRecord {
  id: string;
  name: string;
  code: string;
  sample: string;
}

export function exampleRecords(): ScriptRecord[] {
  return EXAMPLES.map((e) => ({
    id: e.id,
    name: translate(e.nameKey),
    code: e.code,
    sample: e.sample,
  }));
}

function asRecord(value: unknown): ScriptRecord | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  if (
    typeof v.id !== "string" ||
    typeof v.name !== "string" ||
    typeof v.code !== "string"
  )
    return null;
  const sample = typeof v.sample === "string" ? v.sample : "";
  return { id: v.id, name: v.name, code: v.code, sample };
}

/** The stored list; the examples when nothing usable is stored. An empty list stays empty. */
export function readScripts(storage: Storage): ScriptRecord[] {
  let value: unknown;
  try {
    const text = storage.getItem(SCRIPTS_KEY);
    if (text === null) return exampleRecords();
    value = JSON.parse(text);
  } catch {
    return exampleRecords();
  }
  if (!Array.isArray(value)) return exampleRecords();
  return value.map(asRecord).filter((r): r is ScriptRecord => r !== null);
}

/** False when the storage refused the write (full). */
export function writeScripts(
  storage: Storage,
  list: readonly ScriptRecord[],
): boolean {
  try {
    storage.setItem(SCRIPTS_KEY, JSON.stringify(list));
    return true;
  } catch {
    return false;
  }
}

export function readActive(
  storage: Storage,
  list: readonly ScriptRecord[],
): string {
  let stored: string | null = null;
  try {
    stored = storage.getItem(ACTIVE_KEY);
  } catch {
    stored = null;
  }
  if (stored !== null && list.some((s) => s.id === stored)) return stored;
  return list[0]?.id ?? "";
}

export function writeActive(storage: Storage, id: string): void {
  try {
    storage.setItem(ACTIVE_KEY, id);
  } catch (e) {
    console.error("[scripts] storing the active script failed:", e);
  }
}

/** "s" and the creation time in ms, base 36; bumped past ids already taken. */
export function newScriptId(
  list: readonly ScriptRecord[],
  now = Date.now(),
): string {
  let t = now;
  while (list.some((s) => s.id === `s${t.toString(36)}`)) t++;
  return `s${t.toString(36)}`;
}

/** Where a removed script's place goes: the one now at its position, else the last, else none. */
export function successorId(
  list: readonly ScriptRecord[],
  removedAt: number,
): string {
  return (list[removedAt] ?? list[list.length - 1])?.id ?? "";
}
