// The "stream" store: raw rows of every received frame and sent packet, and the channel values
// the panel's decoder finds while it is open. Row arrays live outside reactivity; `version`
// tells the views that they changed.

import { defineStore } from "pinia";
import { markRaw, ref, watch } from "vue";
import type { FrameRow, RawRow } from "./rowText";
import { StreamDecoder, type StreamMode } from "./streamDecoder";
import { readStreamRecord, writeStreamRecord } from "./streamRecord";

export const MAX_ROWS = 20000;
export const MAX_BYTES = 16 * 1024 * 1024;
export const MAX_FRAMES = 20000;

export const useStreamStore = defineStore("stream", () => {
  const stored = readStreamRecord(localStorage);
  const open = ref(stored.open);
  const height = ref(stored.height);
  const parse = ref(stored.parse);
  const query = ref("");
  const caseSens = ref(false);
  const regex = ref(false);
  const invert = ref(false);
  const hex = ref(false);
  const encoding = ref("utf-8");
  const dropped = ref(0);
  const framesDropped = ref(0);
  const channels = ref(0);
  const channelKeys = ref<string[]>([]);
  /** Changes whenever rows or frames are added or removed. */
  const version = ref(0);

  const rows = markRaw<RawRow[]>([]);
  const frames = markRaw<FrameRow[]>([]);
  const decoder = markRaw(new StreamDecoder());
  const columnOf = markRaw(new Map<string, number>());
  let rowSeq = 0;
  let frameSeq = 0;
  let bytes = 0;
  let trimQueued = false;
  let bumpQueued = false;

  watch([open, height, parse], () =>
    writeStreamRecord(localStorage, {
      open: open.value,
      height: height.value,
      parse: parse.value,
    }),
  );

  // Many rows can arrive in one task; the views hear of them once.
  function bump(): void {
    if (bumpQueued) return;
    bumpQueued = true;
    queueMicrotask(() => {
      bumpQueued = false;
      version.value++;
    });
  }

  function trim(): void {
    trimQueued = false;
    let n = Math.max(0, rows.length - MAX_ROWS);
    let total = bytes;
    for (let i = 0; i < n; i++) total -= rows[i].data.length;
    while (total > MAX_BYTES && n < rows.length - 1)
      total -= rows[n++].data.length;
    if (n === 0) return;
    rows.splice(0, n);
    bytes = total;
    dropped.value += n;
    bump();
  }

  function add(type: "rx" | "tx", data: Uint8Array, time?: number): void {
    if (data.length === 0) return;
    rows.push({
      idx: ++rowSeq,
      at: time !== undefined && time > 0 ? time : Date.now(),
      type,
      data,
    });
    bytes += data.length;
    if (!trimQueued && (rows.length > MAX_ROWS || bytes > MAX_BYTES)) {
      trimQueued = true;
      queueMicrotask(trim);
    }
    bump();
  }

  function place(
    names: readonly string[],
    values: readonly number[],
  ): number[] {
    const out = new Array<number>(Math.max(channels.value, columnOf.size)).fill(
      NaN,
    );
    names.forEach((name, i) => {
      let col = columnOf.get(name);
      if (col === undefined) {
        col = columnOf.size;
        columnOf.set(name, col);
        channelKeys.value[col] = name;
      }
      out[col] = values[i];
    });
    return out;
  }

  function feed(data: Uint8Array): void {
    if (!open.value) return;
    const decoded = decoder.feed(data);
    if (decoded.length === 0) return;
    const now = Date.now();
    for (const d of decoded) {
      const values = d.names ? place(d.names, d.values) : d.values;
      frames.push({
        idx: ++frameSeq,
        at: now,
        protocol: d.protocol,
        values,
        size: d.size,
        names: d.names,
      });
      if (values.length > channels.value) channels.value = values.length;
    }
    const over = frames.length - MAX_FRAMES;
    if (over > 0) {
      frames.splice(0, over);
      framesDropped.value += over;
    }
    bump();
  }

  function resync(): void {
    decoder.resync();
  }

  function setMode(mode: StreamMode): void {
    decoder.setMode(mode);
  }

  function clear(): void {
    rows.length = 0;
    frames.length = 0;
    bytes = 0;
    rowSeq = 0;
    frameSeq = 0;
    channels.value = 0;
    channelKeys.value = [];
    columnOf.clear();
    decoder.resync();
    bump();
  }

  function toggle(next?: boolean): void {
    const value = next ?? !open.value;
    if (value === open.value) return;
    open.value = value;
    if (value) decoder.resync();
  }

  return {
    open,
    height,
    parse,
    query,
    caseSens,
    regex,
    invert,
    hex,
    encoding,
    dropped,
    framesDropped,
    channels,
    channelKeys,
    version,
    rows,
    frames,
    add,
    feed,
    resync,
    setMode,
    clear,
    toggle,
  };
});
