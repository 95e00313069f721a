// The connection cells of the status bar.

import { isReplayPath } from "../../capture/replayFormat";
import { DEVICE_PATH_ENTRY, isNetworkMode } from "../ports/netModes";
import { MAX_BAUD } from "./lineSettings";

export interface StatusFacts {
  connected: boolean;
  /** Label of the open port, when it has one. */
  label: string;
  openedPath: string;
  openedBaud: number;
  /** The list value selected now. */
  selection: string;
  /** The device path the controls describe now (empty when incomplete). */
  path: string;
  /** The baud text as entered (manual text or the preset). */
  baudText: string;
}

export interface StatusTexts {
  connState: string;
  port: string;
  baud: string;
}

const NONE = "—";

export function statusCells(
  facts: StatusFacts,
  tr: (key: string) => string,
): StatusTexts {
  const connState = facts.connected
    ? tr("sb.connected") + (facts.label ? ` — ${facts.label}` : "")
    : tr("sb.disconnected");
  const chosen =
    facts.selection === DEVICE_PATH_ENTRY ? facts.path : facts.selection;
  const port = (facts.connected ? facts.openedPath : chosen) || NONE;
  const path = facts.connected
    ? facts.openedPath
    : facts.path || facts.selection;
  let baud = NONE;
  // Neither a network link nor a replayed capture has a baud rate of its own.
  if (!isNetworkMode(path) && !isReplayPath(path)) {
    const text = facts.connected
      ? String(facts.openedBaud)
      : facts.baudText.trim();
    // Only a rate the port can be opened with: "abc bps" would read as a setting in force.
    const rate = /^\d+$/.test(text) ? Number(text) : 0;
    if (rate >= 1 && rate <= MAX_BAUD) baud = `${rate} bps`;
  }
  return { connState, port, baud };
}
