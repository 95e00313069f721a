// Turns an event's payload from the core's wire form into the form its listeners are typed with,
// before any of them sees it: "serial:data" carries each chunk's bytes as base64 text.
import { decodeBase64 } from "./base64";
import type { DataChunk } from "./contract";

interface WireChunk extends Omit<DataChunk, "data"> {
  data: string | number[];
}

function decodeDataChunks(payload: unknown): DataChunk[] {
  return (payload as WireChunk[]).map((chunk) =>
    typeof chunk.data === "string"
      ? { ...chunk, data: decodeBase64(chunk.data) }
      : (chunk as DataChunk),
  );
}

const decoders: Record<string, (payload: unknown) => unknown> = {
  "serial:data": decodeDataChunks,
};

export function decodeWirePayload(event: string, payload: unknown): unknown {
  const decode = decoders[event];
  return decode ? decode(payload) : payload;
}
