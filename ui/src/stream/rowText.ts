// Texts of the stream table's cells, of a row's searchable text, and of the exports.

import { formatValue } from "../chart/format";
import { byteUtil } from "../core/bytes";
import { clockText } from "../terminal/receive/logEntry";
import type { StreamProtocol } from "./streamDecoder";

export interface RawRow {
  idx: number;
  at: number;
  type: "rx" | "tx";
  data: Uint8Array;
}

export interface FrameRow {
  idx: number;
  at: number;
  protocol: StreamProtocol;
  values: number[];
  size: number;
  names?: string[];
}

export const CONTENT_CUT = 512;
export const SEARCH_CUT = 4096;

export const PROTOCOL_LABELS: Record<StreamProtocol, string> = {
  firewater: "FireWater",
  json: "JSON",
  justfloat: "JustFloat",
};

export function timeText(at: number): string {
  return clockText(new Date(at));
}

export function dirText(type: "rx" | "tx"): string {
  return type === "rx" ? "RX" : "TX";
}

function hex2(n: number): string {
  return n.toString(16).toUpperCase().padStart(2, "0");
}

/** Control characters made visible: CR, LF and TAB as escapes, the rest as \xHH. */
export function escapeControls(text: string): string {
  return text.replace(/[\x00-\x1f\x7f]/g, (c) => {
    if (c === "\r") return "\\r";
    if (c === "\n") return "\\n";
    if (c === "\t") return "\\t";
    return `\\x${hex2(c.charCodeAt(0))}`;
  });
}

/** Raw bytes as the table shows them: upper-case hex pairs, or decoded text with escapes. */
export function contentText(
  data: Uint8Array,
  hex: boolean,
  decoder: TextDecoder,
): string {
  if (hex) return byteUtil.toHex(data).trimEnd();
  return escapeControls(decoder.decode(data));
}

/** The content cell: the first 512 bytes, with " …" when there is more. */
export function contentCell(
  row: RawRow,
  hex: boolean,
  decoder: TextDecoder,
): string {
  if (row.data.length <= CONTENT_CUT)
    return contentText(row.data, hex, decoder);
  return `${contentText(row.data.subarray(0, CONTENT_CUT), hex, decoder)} …`;
}

/** A value for the export: integers unchanged, others with at most 7 significant digits. */
export function exportValue(v: number | undefined): string {
  if (v === undefined || Number.isNaN(v)) return "";
  if (Number.isInteger(v) || !Number.isFinite(v)) return String(v);
  return String(Number(v.toPrecision(7)));
}

export function searchTextOfFrame(f: FrameRow, decimals: number): string {
  return [
    timeText(f.at),
    PROTOCOL_LABELS[f.protocol],
    ...f.values.map((v) => formatValue(v, decimals)),
  ].join(" ");
}

export function searchTextOfRow(
  r: RawRow,
  hex: boolean,
  decoder: TextDecoder,
): string {
  const head =
    r.data.length > SEARCH_CUT ? r.data.subarray(0, SEARCH_CUT) : r.data;
  return [
    timeText(r.at),
    dirText(r.type),
    contentText(head, hex, decoder),
  ].join(" ");
}

export interface ExportInput {
  parse: boolean;
  header: string[];
  frames: readonly FrameRow[];
  rows: readonly RawRow[];
  channels: number;
  hex: boolean;
  decoder: TextDecoder;
}

/** The export's header and cells, every shown row with its full content. */
export function exportCells(input: ExportInput): string[][] {
  const lines: string[][] = [input.header];
  if (input.parse)
    for (const f of input.frames) {
      const cells = [
        String(f.idx),
        timeText(f.at),
        PROTOCOL_LABELS[f.protocol],
        String(f.size),
      ];
      for (let c = 0; c < input.channels; c++)
        cells.push(exportValue(f.values[c]));
      lines.push(cells);
    }
  else
    for (const r of input.rows)
      lines.push([
        String(r.idx),
        timeText(r.at),
        dirText(r.type),
        String(r.data.length),
        contentText(r.data, input.hex, input.decoder),
      ]);
  return lines;
}

function csvField(field: string): string {
  return /[",\n]/.test(field) ? `"${field.replace(/"/g, '""')}"` : field;
}

/** CSV with a byte-order mark, CR LF line ends and quoted fields where needed. */
export function csvText(lines: readonly string[][]): string {
  return (
    "\ufeff" + lines.map((l) => l.map(csvField).join(",")).join("\r\n") + "\r\n"
  );
}

/** Tab-separated cells, LF line ends. */
export function tabText(lines: readonly string[][]): string {
  return lines.map((l) => l.join("\t")).join("\n") + "\n";
}

function two(n: number): string {
  return String(n).padStart(2, "0");
}

/** "stream-" + local YYYYMMDD-HHMMSS + the extension. */
export function streamFileName(date: Date, ext: "csv" | "txt"): string {
  const day = `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}`;
  const time = `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
  return `stream-${day}-${time}.${ext}`;
}
