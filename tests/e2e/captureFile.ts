// Reads a capture file the way another tool would: pcapng blocks, little-endian, one interface.
import { readFileSync } from "node:fs";

export interface CapturedChunk {
  sent: boolean;
  timeUs: number;
  data: Buffer;
}

export interface CaptureFile {
  path: string;
  settings: string;
  chunks: CapturedChunk[];
}

function options(
  body: Buffer,
  from: number,
  each: (code: number, value: Buffer) => void,
) {
  for (let at = from; at + 4 <= body.length;) {
    const code = body.readUInt16LE(at);
    const length = body.readUInt16LE(at + 2);
    if (code === 0) return;
    each(code, body.subarray(at + 4, at + 4 + length));
    at += 4 + Math.ceil(length / 4) * 4;
  }
}

export function readCapture(file: string): CaptureFile {
  const bytes = readFileSync(file);
  const out: CaptureFile = { path: "", settings: "", chunks: [] };
  for (let at = 0; at + 12 <= bytes.length;) {
    const type = bytes.readUInt32LE(at);
    const length = bytes.readUInt32LE(at + 4);
    if (length < 12 || at + length > bytes.length) break;
    const body = bytes.subarray(at + 8, at + length - 4);
    if (type === 1) {
      options(body, 8, (code, value) => {
        if (code === 2) out.path = value.toString();
        if (code === 3) out.settings = value.toString();
      });
    } else if (type === 6) {
      const timeUs = body.readUInt32LE(4) * 2 ** 32 + body.readUInt32LE(8);
      const captured = body.readUInt32LE(12);
      let sent = false;
      options(body, 20 + Math.ceil(captured / 4) * 4, (code, value) => {
        if (code === 2) sent = (value.readUInt32LE(0) & 3) === 2;
      });
      out.chunks.push({
        sent,
        timeUs,
        data: Buffer.from(body.subarray(20, 20 + captured)),
      });
    }
    at += length;
  }
  return out;
}

export function side(file: CaptureFile, sent: boolean): Buffer {
  return Buffer.concat(
    file.chunks.filter((c) => c.sent === sent).map((c) => c.data),
  );
}
