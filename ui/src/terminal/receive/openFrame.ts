// Assembly of a frame that the core hands over in pieces: the bytes wait here until enough of
// them, or enough time, makes a partial display worthwhile, and the frame's end closes it.

import { byteUtil } from "../../core/bytes";
import type { RxEntry } from "./logEntry";

/** Open bytes at which a partial display happens at once. */
export const PARTIAL_FLUSH_BYTES = 8192;
/** Time after the last display at which waiting bytes are shown. */
export const PARTIAL_FLUSH_MS = 200;
/** Collected bytes at which the stream panel gets a row before the frame ends. */
export const STREAM_ROW_BYTES = 65536;

export interface FlushContext {
  now: number;
  ts: string;
  hex: boolean;
  autoFrame: boolean;
  /** Index the entry gets: the frame count including this frame. */
  idx: number;
  decode(bytes: Uint8Array, stream: boolean): string;
}

export interface FlushOutcome {
  /** Bytes for one stream panel row, or null. */
  streamRow: Uint8Array | null;
  /** The entry for the log, or null when nothing is logged. */
  entry: RxEntry | null;
  /** The entry is shown (logged, told to the filters, drawn) rather than only logged. */
  shown: boolean;
  /** The frame ended with this flush. */
  closed: boolean;
}

const CR = "\r";
const LF = "\n";

// A single piece is handed on as it came, not copied: nothing writes into received bytes, and
// whole frames already reach the log and the stream rows as views of the arriving chunk.
function joined(parts: Uint8Array[]): Uint8Array {
  return parts.length === 1 ? parts[0] : byteUtil.concat(parts);
}

export class OpenFrame {
  chunks: Uint8Array[] = [];
  len = 0;
  open = false;
  hasOutput = false;
  lastChar = "";
  sourceId: number | null = null;
  lastPaintAt = 0;
  pendingRaw: Uint8Array | null = null;
  pendingDecodedText = "";
  streamChunks: Uint8Array[] = [];
  streamLen = 0;

  /** Adds a piece; true when the open bytes call for a partial flush now. */
  append(bytes: Uint8Array, sourceId: number | null, now: number): boolean {
    if (!this.open) this.lastPaintAt = now;
    this.open = true;
    this.sourceId = sourceId;
    this.chunks.push(bytes);
    this.len += bytes.length;
    return this.len >= PARTIAL_FLUSH_BYTES;
  }

  /** Whether the 20 ms tick should show the waiting bytes. */
  dueForTick(now: number): boolean {
    return (
      this.open && this.len > 0 && now - this.lastPaintAt >= PARTIAL_FLUSH_MS
    );
  }

  flush(final: boolean, ctx: FlushContext): FlushOutcome | null {
    if (!this.open && this.len === 0) return null;
    const bytes = joined(this.chunks);
    this.chunks = [];
    this.len = 0;
    this.lastPaintAt = ctx.now;

    let streamRow: Uint8Array | null = null;
    if (bytes.length > 0) {
      this.streamChunks.push(bytes);
      this.streamLen += bytes.length;
    }
    if ((final || this.streamLen >= STREAM_ROW_BYTES) && this.streamLen > 0) {
      streamRow = joined(this.streamChunks);
      this.streamChunks = [];
      this.streamLen = 0;
    }

    let text: string;
    if (ctx.hex) text = byteUtil.toHex(bytes);
    else {
      text = this.pendingDecodedText + ctx.decode(bytes, !final);
      this.pendingDecodedText = "";
    }
    if (text !== "") this.lastChar = text[text.length - 1];
    const breakAfter =
      final && ctx.autoFrame && this.lastChar !== CR && this.lastChar !== LF;

    const raw = this.pendingRaw
      ? byteUtil.concat([this.pendingRaw, bytes])
      : bytes;
    this.pendingRaw = null;
    const entry: RxEntry = {
      type: "rx",
      ts: ctx.ts,
      idx: ctx.idx,
      breakAfter,
      continuation: this.hasOutput,
      data: ctx.hex ? raw : null,
      text: ctx.hex ? "" : text,
      raw: ctx.hex ? null : raw,
    };

    let outcome: FlushOutcome = {
      streamRow,
      entry: null,
      shown: false,
      closed: final,
    };
    if (text !== "" || breakAfter) {
      outcome = { streamRow, entry, shown: true, closed: final };
      this.hasOutput = true;
    } else if (raw.length > 0) {
      if (final) outcome = { streamRow, entry, shown: false, closed: true };
      else this.pendingRaw = raw;
    }
    if (final) this.close();
    return outcome;
  }

  private close(): void {
    this.open = false;
    this.hasOutput = false;
    this.lastChar = "";
    this.sourceId = null;
  }

  /** Forgets everything, as Clear does. */
  reset(): void {
    this.chunks = [];
    this.len = 0;
    this.pendingRaw = null;
    this.pendingDecodedText = "";
    this.streamChunks = [];
    this.streamLen = 0;
    this.close();
  }
}
