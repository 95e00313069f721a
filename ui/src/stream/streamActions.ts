// Copy and export of the rows the stream table shows.

import { api } from "../core/api";
import { messageOf } from "../core/errors";
import { showToast } from "../core/toast";
import { translate } from "../i18n/language";
import {
  csvText,
  exportCells,
  streamFileName,
  tabText,
  type FrameRow,
  type RawRow,
} from "./rowText";

export interface ShownRows {
  parse: boolean;
  header: string[];
  rows: readonly (RawRow | FrameRow)[];
  channels: number;
  hex: boolean;
  decoder: TextDecoder;
}

function cellsOf(s: ShownRows): string[][] {
  return exportCells({
    parse: s.parse,
    header: s.header,
    frames: s.parse ? (s.rows as FrameRow[]) : [],
    rows: s.parse ? [] : (s.rows as RawRow[]),
    channels: s.channels,
    hex: s.hex,
    decoder: s.decoder,
  });
}

export async function copyRows(s: ShownRows): Promise<void> {
  try {
    const lines = cellsOf(s).map((l) => l.join("\t"));
    await navigator.clipboard.writeText(lines.join("\n"));
    showToast(translate("stream.copied", undefined, s.rows.length), "info");
  } catch (e) {
    showToast(translate("toast.saveFailed", undefined, messageOf(e)), "error");
  }
}

export async function exportRows(
  s: ShownRows,
  kind: "csv" | "txt",
): Promise<void> {
  if (s.rows.length === 0) {
    showToast(translate("toast.saveEmpty"), "info");
    return;
  }
  try {
    const lines = cellsOf(s);
    const text = kind === "csv" ? csvText(lines) : tabText(lines);
    const type =
      kind === "csv" ? "text/csv;charset=utf-8" : "text/plain;charset=utf-8";
    if (
      await api.dialog.saveBlob(
        new Blob([text], { type }),
        streamFileName(new Date(), kind),
      )
    )
      showToast(translate("toast.saved"), "info");
  } catch (e) {
    showToast(translate("toast.saveFailed", undefined, messageOf(e)), "error");
  }
}
