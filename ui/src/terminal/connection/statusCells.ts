// The connection cells of the status bar.

import { isReplayPath } from "../../capture/replayFormat";
import { isNetworkMode } from "../ports/netModes";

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
  const port = (facts.connected ? facts.openedPath : facts.selection) || NONE;
  const path = facts.connected
    ? facts.openedPath
    : facts.path || facts.selection;
  let baud = NONE;
  // Neither a network link nor a replayed capture has a baud rate of its own.
  if (!isNetworkMode(path) && !isReplayPath(path)) {
    const text = facts.connected
      ? String(facts.openedBaud)
      : facts.baudText.trim();
    if (text) baud = `${text} bps`;
  }
  return { connState, port, baud };
}
