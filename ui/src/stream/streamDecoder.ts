// The stream panel's own decoder of channel values: JustFloat, JSON and FireWater frames from
// received bytes, with automatic detection and resynchronisation at a frame boundary.

import { parseNumber } from "./numberRule";

export type StreamMode = "auto" | "justfloat" | "json" | "firewater";
export type StreamProtocol = "justfloat" | "json" | "firewater";

export interface DecodedFrame {
  protocol: StreamProtocol;
  values: number[];
  /** Bytes consumed, the tail or line end included. */
  size: number;
  /** Channel names of a JSON object under "ch". */
  names?: string[];
}

const MiB = 1024 * 1024;
const LIMITS: Record<StreamProtocol, number> = {
  justfloat: MiB,
  json: 65536,
  firewater: 16384,
};
const DETECT_SPAN = 1024;

function findTail(buf: Uint8Array, from: number): number {
  for (let i = Math.max(0, from); i + 4 <= buf.length; i++)
    if (
      buf[i] === 0 &&
      buf[i + 1] === 0 &&
      buf[i + 2] === 0x80 &&
      buf[i + 3] === 0x7f
    )
      return i;
  return -1;
}

function isText(b: number): boolean {
  return b >= 32 || b === 9 || b === 10 || b === 13;
}

function latin(buf: Uint8Array, from: number, to: number): string {
  let s = "";
  for (let i = from; i < to; i += 8192)
    s += String.fromCharCode(...buf.subarray(i, Math.min(to, i + 8192)));
  return s;
}

function jsonValue(v: unknown): number | null {
  if (v === null) return 0;
  if (v === true) return 1;
  if (v === false) return 0;
  if (typeof v === "number") return v;
  if (typeof v === "string") return parseNumber(v);
  if (Array.isArray(v)) return parseNumber(v.join(","));
  return null;
}

/** The values of one parsed JSON object, or null when it is no frame. */
export function jsonFrame(
  obj: unknown,
): { values: number[]; names?: string[] } | null {
  if (typeof obj !== "object" || obj === null || Array.isArray(obj))
    return null;
  const o = obj as Record<string, unknown>;
  let raw: unknown[];
  let names: string[] | undefined;
  if (Array.isArray(o.v)) raw = o.v;
  else if (Array.isArray(o.values)) raw = o.values;
  else if (Array.isArray(o.ch)) {
    raw = o.ch;
    names = o.ch.map((_, i) => String(i));
  } else if (typeof o.ch === "object" && o.ch !== null) {
    const ch = o.ch as Record<string, unknown>;
    names = Object.keys(ch);
    raw = names.map((k) => ch[k]);
  } else return null;
  const values: number[] = [];
  for (const item of raw) {
    const n = jsonValue(item);
    if (n === null) return null;
    values.push(n);
  }
  return names ? { values, names } : { values };
}

/** The FireWater payload of a trimmed line, or null when the line carries none. */
export function fireWaterLine(line: string): number[] | null {
  let payload: string;
  if (line.startsWith("$")) payload = line.slice(1);
  else {
    const colon = line.indexOf(":");
    if (colon < 0) return null;
    payload = line.slice(colon + 1).trim();
  }
  const values: number[] = [];
  for (const part of payload.split(",")) {
    const n = parseNumber(part);
    if (n === null) return null;
    values.push(n);
  }
  return values;
}

export class StreamDecoder {
  mode: StreamMode = "auto";
  detected: StreamProtocol | null = null;
  buffer = new Uint8Array(0);
  skipPartial = false;
  /** The JustFloat channel count in force, and a new one being confirmed. */
  frameLen = 0;
  candidate: { len: number; count: number } | null = null;

  setMode(mode: StreamMode): void {
    if (mode === this.mode) return;
    this.mode = mode;
    this.forget();
  }

  resync(): void {
    this.forget();
    this.skipPartial = true;
  }

  private forget(): void {
    this.detected = null;
    this.frameLen = 0;
    this.candidate = null;
    this.buffer = new Uint8Array(0);
  }

  feed(bytes: Uint8Array): DecodedFrame[] {
    const old = this.buffer.length;
    const buf = new Uint8Array(old + bytes.length);
    buf.set(this.buffer);
    buf.set(bytes, old);
    this.buffer = buf;
    let kind: StreamProtocol | null =
      this.mode === "auto" ? this.detected : this.mode;
    if (!kind) {
      kind = this.detect(old);
      if (!kind) {
        if (this.buffer.length > MiB)
          this.buffer = this.buffer.slice(this.buffer.length - 3);
        return [];
      }
      this.detected = kind;
    }
    const out: DecodedFrame[] = [];
    const used =
      kind === "justfloat"
        ? this.justFloat(out)
        : kind === "json"
          ? this.json(out)
          : this.fireWater(out);
    this.buffer = this.buffer.slice(used);
    if (this.buffer.length > LIMITS[kind]) this.buffer = new Uint8Array(0);
    return out;
  }

  private detect(oldLength: number): StreamProtocol | null {
    const buf = this.buffer;
    if (findTail(buf, oldLength - 3) >= 0) return "justfloat";
    const span = Math.min(buf.length, DETECT_SPAN);
    let brace = false;
    for (let i = 0; i < span; i++) {
      if (!isText(buf[i])) return null;
      if (buf[i] === 0x7b) brace = true;
    }
    if (brace) return buf.includes(0x7d) ? "json" : null;
    return buf.includes(0x0a) ? "firewater" : null;
  }

  private accepts(count: number): boolean {
    if (this.frameLen === 0) {
      this.frameLen = count;
      return true;
    }
    if (count === this.frameLen) {
      this.candidate = null;
      return true;
    }
    const c = this.candidate;
    if (c && c.len === count) c.count++;
    else this.candidate = { len: count, count: 1 };
    if (this.candidate!.count >= 3) {
      this.frameLen = count;
      this.candidate = null;
      return true;
    }
    return false;
  }

  private justFloat(out: DecodedFrame[]): number {
    const buf = this.buffer;
    let cut = 0;
    for (let t = findTail(buf, 0); t >= 0; t = findTail(buf, cut)) {
      const len = t - cut;
      const start = cut;
      cut = t + 4;
      if (this.skipPartial) {
        this.skipPartial = false;
        continue;
      }
      if (len === 0 || len % 4 !== 0) continue;
      const view = new DataView(buf.buffer, buf.byteOffset + start, len);
      const values: number[] = [];
      for (let i = 0; i < len; i += 4) values.push(view.getFloat32(i, true));
      if (!values.every(Number.isFinite)) continue;
      if (!this.accepts(values.length)) continue;
      out.push({ protocol: "justfloat", values, size: len + 4 });
    }
    return cut;
  }

  private json(out: DecodedFrame[]): number {
    const buf = this.buffer;
    let pos = 0;
    for (;;) {
      const open = buf.indexOf(0x7b, pos);
      if (open < 0) return buf.length;
      let depth = 0;
      let inString = false;
      let end = -1;
      for (let i = open; i < buf.length; i++) {
        const b = buf[i];
        if (inString) {
          if (b === 0x5c) i++;
          else if (b === 0x22) inString = false;
        } else if (b === 0x22) inString = true;
        else if (b === 0x7b) depth++;
        else if (b === 0x7d && --depth === 0) {
          end = i;
          break;
        }
      }
      if (end < 0) return open;
      const size = end - open + 1;
      pos = end + 1;
      if (this.skipPartial) {
        this.skipPartial = false;
        continue;
      }
      let parsed: unknown;
      try {
        parsed = JSON.parse(latin(buf, open, end + 1));
      } catch {
        continue;
      }
      const frame = jsonFrame(parsed);
      if (frame) out.push({ protocol: "json", size, ...frame });
    }
  }

  private fireWater(out: DecodedFrame[]): number {
    const buf = this.buffer;
    let start = 0;
    for (let lf = buf.indexOf(0x0a); lf >= 0; lf = buf.indexOf(0x0a, start)) {
      const line = latin(buf, start, lf).trim();
      const size = lf - start + 1;
      start = lf + 1;
      if (this.skipPartial) {
        this.skipPartial = false;
        continue;
      }
      const values = fireWaterLine(line);
      if (values) out.push({ protocol: "firewater", values, size });
    }
    return start;
  }
}
