// The receive view: the retained log, frames that arrive whole or in pieces, and their drawing
// into the main area in 50 ms batches. One per window (see receiveInstance.ts).

import { showToast, type ToastKind } from "../../core/toast";
import { translate } from "../../i18n/language";
import {
  createDecoder,
  decodeBytes,
  DEFAULT_ENCODING,
  redecodeEntries,
} from "./encodings";
import type { FollowArea } from "./followArea";
import {
  clockText,
  displayText,
  entrySize,
  entryWeight,
  type LineEntry,
  type LogEntry,
  type Role,
  type RxEntry,
} from "./logEntry";
import { OpenFrame } from "./openFrame";
import { ReceiveArea } from "./receiveArea";
import { receiveOutlets } from "./receiveOutlets";
import {
  DEFAULT_MAX_CHARS,
  DEFAULT_MAX_FRAMES,
  drawBudget,
  fitDrawBudget,
  logTrimCount,
  MAX_LOG_WEIGHT,
  newestWithin,
  TRIM_KEEP,
  type BufferLimits,
} from "./retention";
import { stampText } from "./timestampRule";
import type { TrafficCounters } from "./trafficCounters";

export const DRAW_DELAY_MS = 50;
export const TICK_MS = 20;
/** A queue this long is cut to what the next draw can show. */
const QUEUE_CUT = 4096;

export interface ReceiveViewOptions {
  counters: TrafficCounters;
  now?: () => number;
  toast?: (text: string, kind: ToastKind) => void;
}

export interface DisplaySettings {
  hex: boolean;
  showTs: boolean;
  autoFrame: boolean;
}

function decoderFor(value: string): TextDecoder {
  return createDecoder(value) ?? new TextDecoder(DEFAULT_ENCODING);
}

function endsWithBreak(entry: LogEntry): boolean | null {
  if (entry.type !== "rx") return true;
  if (entry.breakAfter) return true;
  if (entry.data) return entry.data.length === 0 ? null : false;
  return entry.text === "" ? null : entry.text.endsWith("\n");
}

function displayLength(entry: LogEntry): number {
  if (entry.type === "rx" && entry.data)
    return entry.data.length * 3 + (entry.breakAfter ? 1 : 0);
  return entry.text.length + (entry.type === "rx" && entry.breakAfter ? 1 : 0);
}

function withoutOneBreak(text: string): string {
  if (text.endsWith("\r\n")) return text.slice(0, -2);
  return text.endsWith("\n") ? text.slice(0, -1) : text;
}

export function createReceiveView(options: ReceiveViewOptions) {
  const now = options.now ?? (() => Date.now());
  const toast = options.toast ?? showToast;
  const counters = options.counters;
  const out = receiveOutlets;

  const state = {
    receiveBuffer: [] as LogEntry[],
    RX_MAX_FRAMES: DEFAULT_MAX_FRAMES,
    RX_MAX_CHARS: DEFAULT_MAX_CHARS,
    rxPacketCount: 0,
    frame: new OpenFrame(),
    tickTimer: null as ReturnType<typeof setInterval> | null,
    pendingRx: [] as RxEntry[],
    pendingRxTimer: null as ReturnType<typeof setTimeout> | null,
    rxLineStart: true,
    cachedHexMode: false,
    cachedShowTs: false,
    cachedAutoFrame: true,
    cachedEncoding: DEFAULT_ENCODING,
    textDecoder: decoderFor(DEFAULT_ENCODING),
    /** Whole frames are decoded apart from the open frame, so neither disturbs the other. */
    frameDecoder: decoderFor(DEFAULT_ENCODING),
    /** Pieces shown as they come (automatic framing off) are decoded as one stream per frame. */
    runOnDecoder: decoderFor(DEFAULT_ENCODING),
    runOnFrameId: null as number | null,
    trimScheduled: false,
    /** Bytes and characters held by the log. */
    logWeight: 0,
  };
  let area: ReceiveArea | null = null;
  let follow: FollowArea | null = null;
  /** Brings the receive settings in line before a redraw (set by the framing). */
  let applySettings: () => void = () => {};
  /** Resets the framers on Clear (set by the framing). */
  let resetFramers: () => void = () => {};

  const clock = () => clockText(new Date(now()));

  function trimLog(): void {
    state.trimScheduled = false;
    const log = state.receiveBuffer;
    const n = logTrimCount(
      log.length,
      (i) => entryWeight(log[i]),
      state.logWeight,
      state.RX_MAX_FRAMES,
    );
    if (n === 0) return;
    for (let i = 0; i < n; i++) state.logWeight -= entryWeight(log[i]);
    log.splice(0, n);
    out().filters.logTrimmed(n);
  }

  function scheduleTrim(): void {
    if (state.trimScheduled) return;
    if (
      state.receiveBuffer.length <= state.RX_MAX_FRAMES &&
      state.logWeight <= MAX_LOG_WEIGHT
    )
      return;
    state.trimScheduled = true;
    queueMicrotask(trimLog);
  }

  function log(entry: LogEntry): void {
    state.receiveBuffer.push(entry);
    state.logWeight += entryWeight(entry);
    scheduleTrim();
  }

  function show(entry: RxEntry): void {
    log(entry);
    out().filters.entryAdded(entry);
    queue(entry);
  }

  function queue(entry: RxEntry): void {
    const q = state.pendingRx;
    q.push(entry);
    if (q.length > QUEUE_CUT) {
      const from = newestWithin(q.length, (i) => entrySize(q[i]), budget());
      if (from > 0) q.splice(0, from);
    }
    if (state.pendingRxTimer === null)
      state.pendingRxTimer = setTimeout(drawPending, DRAW_DELAY_MS);
  }

  const budget = () => drawBudget(state.RX_MAX_CHARS);

  function dropQueue(): void {
    if (state.pendingRxTimer !== null) clearTimeout(state.pendingRxTimer);
    state.pendingRxTimer = null;
    state.pendingRx = [];
  }

  function drawPending(): void {
    const batch = state.pendingRx;
    dropQueue();
    if (batch.length === 0 || !area) return;
    const from = newestWithin(
      batch.length,
      (i) => entrySize(batch[i]),
      budget(),
    );
    drawLine(batch.slice(from), "rx", false, budget());
  }

  /**
   * The line element for `entries` (two when a full block is continued). With a `budget`, the
   * text drawn is kept within about that many characters.
   */
  function drawLine(
    entries: readonly LogEntry[],
    role: Role,
    own: boolean,
    budget?: number,
  ): void {
    if (!area) return;
    const following = follow?.following ?? true;
    const atLineStart = state.rxLineStart;
    let texts: string[] = [];
    for (const entry of entries) {
      const s = stampText(
        entry.type,
        displayText(entry),
        entry.ts,
        state.rxLineStart,
        state.cachedShowTs,
      );
      texts.push(s.text);
      state.rxLineStart = s.lineStart;
    }
    if (budget !== undefined) texts = fitDrawBudget(texts, budget);
    let text = texts.join("");
    if (own) text = withoutOneBreak(text);
    if (text === "") return;
    const made = area.append(text, role, own, atLineStart);
    for (const el of made) out().search.markHits(el);
    if (area.charCount > state.RX_MAX_CHARS) {
      area.trim(state.RX_MAX_CHARS, !following);
      if (!following) follow?.rememberPosition();
      out().search.dropVanished();
    }
    if (following) follow?.requestBottom();
  }

  function rxEntry(
    bytes: Uint8Array,
    ts: string,
    text: string | null,
  ): RxEntry {
    return {
      type: "rx",
      ts,
      idx: ++state.rxPacketCount,
      breakAfter: false,
      continuation: false,
      data: text === null ? bytes : null,
      text: text ?? "",
      raw: text === null ? null : bytes,
    };
  }

  /** Complete frames, from the core's rules, the tail framer or a frame script. */
  function addFrames(frames: readonly Uint8Array[]): void {
    const ts = clock();
    const made: RxEntry[] = [];
    for (const frame of frames) {
      if (frame.length === 0) continue;
      out().stream.add("rx", frame);
      const text = state.cachedHexMode
        ? null
        : decodeBytes(state.frameDecoder, frame, false);
      const entry = rxEntry(frame, ts, text);
      entry.breakAfter = text === null || !/[\r\n]$/.test(text);
      made.push(entry);
    }
    if (made.length === 0) return;
    state.runOnFrameId = null;
    counters.addFrames(made.length);
    for (const entry of made) show(entry);
  }

  /**
   * A piece shown at once, without a break (automatic framing off). Pieces of one core frame
   * decode as one stream, so a character split between reads is shown whole.
   */
  function addRunOn(
    piece: Uint8Array,
    coreId: number | null,
    whole: boolean,
  ): void {
    if (piece.length === 0) return;
    out().stream.add("rx", piece);
    let text: string | null = null;
    let continuation = false;
    if (!state.cachedHexMode) {
      continuation = !whole && coreId !== null && coreId === state.runOnFrameId;
      if (!continuation) state.runOnDecoder = decoderFor(state.cachedEncoding);
      text = decodeBytes(state.runOnDecoder, piece, !whole);
    }
    state.runOnFrameId = whole ? null : coreId;
    const entry = rxEntry(piece, clock(), text);
    entry.continuation = continuation;
    counters.addFrames(1);
    show(entry);
  }

  function stopTick(): void {
    if (state.tickTimer !== null) clearInterval(state.tickTimer);
    state.tickTimer = null;
  }

  function tick(): void {
    if (state.frame.dueForTick(now())) flushOpenFrame(false);
  }

  /** A piece of the frame the core is still assembling. */
  function appendOpenFrameChunk(
    bytes: Uint8Array,
    coreId: number | null,
  ): void {
    const due = state.frame.append(bytes, coreId, now());
    if (state.tickTimer === null) state.tickTimer = setInterval(tick, TICK_MS);
    if (due) flushOpenFrame(false);
  }

  function flushOpenFrame(final: boolean): void {
    const outcome = state.frame.flush(final, {
      now: now(),
      ts: clock(),
      hex: state.cachedHexMode,
      autoFrame: state.cachedAutoFrame,
      idx: state.rxPacketCount + 1,
      decode: (b, stream) => decodeBytes(state.textDecoder, b, stream),
    });
    if (!outcome) return;
    if (outcome.streamRow) out().stream.add("rx", outcome.streamRow);
    if (final) {
      state.rxPacketCount++;
      counters.addFrames(1);
      stopTick();
    }
    state.runOnFrameId = null;
    if (!outcome.entry) return;
    if (outcome.shown) show(outcome.entry);
    else log(outcome.entry);
  }

  function addLine(type: "tx" | "sys", text: string, time?: number): void {
    const entry: LineEntry = {
      type,
      ts: clockText(new Date(time ?? now())),
      text,
    };
    log(entry);
    drawPending();
    drawLine([entry], type, true);
    out().filters.entryAdded(entry);
  }

  function lineStartBefore(index: number): boolean {
    for (let i = index - 1; i >= 0; i--) {
      const ends = endsWithBreak(state.receiveBuffer[i]);
      if (ends !== null) return ends;
    }
    return true;
  }

  /** Draws the newest part of the log again, after a change of a display setting. */
  function rerenderReceive(): void {
    applySettings();
    dropQueue();
    if (!area) return;
    area.clear();
    const entries = state.receiveBuffer;
    const from = newestWithin(
      entries.length,
      (i) => displayLength(entries[i]),
      state.RX_MAX_CHARS * TRIM_KEEP,
    );
    state.rxLineStart = lineStartBefore(from);
    for (let i = from; i < entries.length; i++) {
      const entry = entries[i];
      drawLine([entry], entry.type, entry.type !== "rx");
    }
    out().search.remark();
    follow?.follow();
    out().filters.rebuild();
  }

  /** Switches the text encoding and decodes the kept bytes again; false when not supported. */
  function setEncoding(value: string): boolean {
    const decoder = createDecoder(value);
    if (!decoder) {
      toast(translate("toast.encUnsupported", undefined, value), "error");
      return false;
    }
    state.cachedEncoding = value;
    out().stream.setEncoding(value);
    const frame = state.frame;
    const openTail = frame.open && frame.hasOutput;
    redecodeEntries(state.receiveBuffer, decoder, openTail);
    state.logWeight = state.receiveBuffer.reduce(
      (w, e) => w + entryWeight(e),
      0,
    );
    if (openTail) {
      const last = [...state.receiveBuffer]
        .reverse()
        .find((e) => e.type === "rx");
      if (last && last.text !== "")
        frame.lastChar = last.text[last.text.length - 1];
    }
    if (frame.pendingRaw)
      frame.pendingDecodedText = decodeBytes(decoder, frame.pendingRaw, true);
    state.textDecoder = decoder;
    state.frameDecoder = decoderFor(value);
    state.runOnDecoder = decoderFor(value);
    state.runOnFrameId = null;
    rerenderReceive();
    return true;
  }

  function clearReceive(): void {
    stopTick();
    dropQueue();
    state.receiveBuffer = [];
    state.logWeight = 0;
    state.frame.reset();
    resetFramers();
    out().stream.clear();
    state.rxLineStart = true;
    state.textDecoder = decoderFor(state.cachedEncoding);
    state.frameDecoder = decoderFor(state.cachedEncoding);
    state.runOnDecoder = decoderFor(state.cachedEncoding);
    state.runOnFrameId = null;
    state.rxPacketCount = 0;
    area?.clear();
    out().filters.clear();
    out().search.clear();
  }

  function setDisplay(d: DisplaySettings): void {
    state.cachedHexMode = d.hex;
    state.cachedShowTs = d.showTs;
    state.cachedAutoFrame = d.autoFrame;
  }

  function setLimits(limits: BufferLimits): void {
    state.RX_MAX_FRAMES = limits.maxFrames;
    state.RX_MAX_CHARS = limits.maxChars;
    scheduleTrim();
  }

  function attach(el: HTMLElement, following: FollowArea | null): void {
    area = new ReceiveArea(el);
    follow = following;
    rerenderReceive();
  }

  function detach(): void {
    dropQueue();
    area = null;
    follow = null;
  }

  return {
    state,
    get area() {
      return area;
    },
    addFrames,
    addRunOn,
    appendOpenFrameChunk,
    flushOpenFrame,
    /** An echo line; `time` in ms since the epoch, else now. */
    addTxLine: (text: string, time?: number) => addLine("tx", text, time),
    addSysLine: (text: string) => addLine("sys", text),
    clearReceive,
    rerenderReceive,
    setEncoding,
    setDisplay,
    setLimits,
    attach,
    detach,
    bindFraming(apply: () => void, reset: () => void) {
      applySettings = apply;
      resetFramers = reset;
    },
  };
}

export type ReceiveView = ReturnType<typeof createReceiveView>;
