// The interface's own frame-tail detector for the "Tail" mode: finds how the stream ends its
// frames (JustFloat tail, JSON objects, CRLF, LF or CR) and cuts buffered bytes after each tail.

import { byteUtil } from "../../core/bytes";
import type { WaveProtocol } from "../../core/contract";

export type TailMode = WaveProtocol;
export type TailKind = "justfloat" | "json" | "crlf" | "lf" | "cr";

export const TAIL_LABELS: Readonly<Record<TailKind, string>> = {
  justfloat: "JustFloat 00 00 80 7F",
  crlf: "CRLF \\r\\n",
  lf: "LF \\n",
  cr: "CR \\r",
  json: "JSON {…}",
};

const CR = 0x0d;
const LF = 0x0a;
/** Detection looks at this many of the newest buffered bytes. */
const SAMPLE_BYTES = 1024;
/** More than this many bytes without a cut make the framer detect again. */
const FORGET_AFTER = 4096;
/** More than this many buffered bytes are released as one frame. */
const OVERFLOW_BYTES = 65536;
const EMPTY = new Uint8Array(0);

function hasJustFloatTail(b: Uint8Array): boolean {
  for (let i = 0; i + 3 < b.length; i++)
    if (b[i] === 0 && b[i + 1] === 0 && b[i + 2] === 0x80 && b[i + 3] === 0x7f)
      return true;
  return false;
}

/** CRLF anywhere wins; else any LF; else a CR that is not the last byte (an LF may follow). */
export function detectLineEnding(b: Uint8Array): TailKind | null {
  let lf = false;
  let cr = false;
  for (let i = 0; i < b.length; i++) {
    if (b[i] === CR) {
      if (b[i + 1] === LF) return "crlf";
      if (i < b.length - 1) cr = true;
    } else if (b[i] === LF) lf = true;
  }
  return lf ? "lf" : cr ? "cr" : null;
}

function textLike(byte: number): boolean {
  return (
    (byte >= 32 && byte <= 126) ||
    byte === 9 ||
    byte === LF ||
    byte === CR ||
    byte >= 128
  );
}

export function detectAuto(b: Uint8Array): TailKind | null {
  if (hasJustFloatTail(b)) return "justfloat";
  if (b.length === 0) return null;
  let text = 0;
  let open = false;
  let close = false;
  for (let i = 0; i < b.length; i++) {
    if (textLike(b[i])) text++;
    if (b[i] === 0x7b) open = true;
    else if (b[i] === 0x7d) close = true;
  }
  if (text < b.length * 0.9) return null;
  if (open && close) return "json";
  return detectLineEnding(b);
}

export function detectTail(
  mode: TailMode,
  sample: Uint8Array,
): TailKind | null {
  switch (mode) {
    case "justfloat":
      return "justfloat";
    case "json":
      return "json";
    case "firewater":
      return detectLineEnding(sample);
    default:
      return detectAuto(sample);
  }
}

/** Offsets just after each frame end found in `b`, in order. */
export function cutPoints(kind: TailKind, b: Uint8Array): number[] {
  const cuts: number[] = [];
  if (kind === "justfloat") {
    for (let i = 0; i + 3 < b.length; i++) {
      if (
        b[i] === 0 &&
        b[i + 1] === 0 &&
        b[i + 2] === 0x80 &&
        b[i + 3] === 0x7f
      ) {
        cuts.push(i + 4);
        i += 3;
      }
    }
  } else if (kind === "json") {
    return jsonCutPoints(b);
  } else if (kind === "crlf") {
    for (let i = 0; i + 1 < b.length; i++)
      if (b[i] === CR && b[i + 1] === LF) cuts.push(++i + 1);
  } else {
    const end = kind === "lf" ? LF : CR;
    for (let i = 0; i < b.length; i++) if (b[i] === end) cuts.push(i + 1);
  }
  return cuts;
}

function blank(byte: number): boolean {
  return byte === LF || byte === CR || byte === 0x20 || byte === 9;
}

// A cut goes before the first non-blank byte after an object closes, so the blank bytes that
// follow an object stay with it and an object followed only by blanks waits for more.
function jsonCutPoints(b: Uint8Array): number[] {
  const cuts: number[] = [];
  let depth = 0;
  let inString = false;
  let escaped = false;
  let closed = false;
  for (let i = 0; i < b.length; i++) {
    const c = b[i];
    if (closed) {
      if (blank(c)) continue;
      cuts.push(i);
      closed = false;
    }
    if (inString) {
      if (escaped) escaped = false;
      else if (c === 0x5c) escaped = true;
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      if (depth > 0) inString = true;
    } else if (c === 0x7b) {
      depth++;
    } else if (c === 0x7d && depth > 0) {
      depth--;
      if (depth === 0) closed = true;
    }
  }
  return cuts;
}

export class TailFramer {
  mode: TailMode = "auto";
  detected: TailKind | null = null;
  buffer: Uint8Array = EMPTY;
  sinceFrame = 0;

  /** A new mode forgets the detection; buffered bytes stay. */
  setMode(mode: TailMode): void {
    if (mode === this.mode) return;
    this.mode = mode;
    this.detected = null;
  }

  reset(): void {
    this.buffer = EMPTY;
    this.detected = null;
    this.sinceFrame = 0;
  }

  takeRest(): Uint8Array {
    const rest = this.buffer;
    this.buffer = EMPTY;
    return rest;
  }

  /** Buffers the bytes and returns the frames that are now complete. */
  feed(bytes: Uint8Array): Uint8Array[] {
    this.buffer =
      this.buffer.length === 0 ? bytes : byteUtil.concat([this.buffer, bytes]);
    this.sinceFrame += bytes.length;
    if (this.sinceFrame > FORGET_AFTER) this.detected = null;
    if (!this.detected) {
      const start = Math.max(0, this.buffer.length - SAMPLE_BYTES);
      this.detected = detectTail(this.mode, this.buffer.subarray(start));
    }
    const frames: Uint8Array[] = [];
    if (this.detected) {
      const cuts = cutPoints(this.detected, this.buffer);
      let from = 0;
      for (const at of cuts) {
        frames.push(this.buffer.subarray(from, at));
        from = at;
      }
      if (cuts.length > 0) {
        this.buffer = this.buffer.subarray(from);
        this.sinceFrame = this.buffer.length;
      }
    }
    if (this.buffer.length > OVERFLOW_BYTES) frames.push(this.takeRest());
    return frames;
  }
}
