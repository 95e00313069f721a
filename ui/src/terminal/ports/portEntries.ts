// The device list: entries built from the core's port records, selection and stepping.

import type { PortInfo } from "../../core/contract";
import { knownAdapterName } from "./adapterNames";
import { DEVICE_PATH_ENTRY, NET_MODE_INFO, NET_MODES } from "./netModes";

export interface PortEntry {
  /** The list value: a device path, a pseudo-port ("TCP-C") or "" for the no-port line. */
  value: string;
  label: string;
}

/** All paths sorted and joined with "|": tells whether the set of ports changed. */
export function portSignature(ports: readonly PortInfo[]): string {
  return ports
    .map((p) => p.path)
    .sort()
    .join("|");
}

export function portEntryLabel(port: PortInfo): string {
  const known = knownAdapterName(port);
  if (known) return known;
  return port.manufacturer || port.friendlyName || "";
}

/**
 * The serial ports (or one empty entry when there are none), then the four pseudo-ports, then
 * the entry for a typed device path.
 */
export function buildPortEntries(ports: readonly PortInfo[]): PortEntry[] {
  const entries: PortEntry[] =
    ports.length === 0
      ? [{ value: "", label: "" }]
      : ports.map((p) => ({ value: p.path, label: portEntryLabel(p) }));
  for (const mode of NET_MODES)
    entries.push({ value: mode, label: NET_MODE_INFO[mode].label });
  entries.push({ value: DEVICE_PATH_ENTRY, label: "" });
  return entries;
}

/** The previous selection if still listed, else the stored last port if listed, else the first. */
export function chooseSelection(
  entries: readonly PortEntry[],
  previous: string | null,
  lastPort: string | null,
): string {
  const listed = (value: string | null): value is string =>
    value !== null && entries.some((e) => e.value === value);
  if (listed(previous)) return previous;
  if (listed(lastPort)) return lastPort;
  return entries[0]?.value ?? "";
}

/** The next (+1) or previous (-1) non-empty value after `current`, wrapping around. */
export function stepSelection(
  entries: readonly PortEntry[],
  current: string,
  direction: 1 | -1,
): string {
  const n = entries.length;
  if (n === 0) return current;
  const at = entries.findIndex((e) => e.value === current);
  const start = at < 0 ? (direction === 1 ? -1 : 0) : at;
  for (let step = 1; step <= n; step++) {
    const candidate = entries[(((start + direction * step) % n) + n) % n];
    if (candidate.value !== "") return candidate.value;
  }
  return current;
}
