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
  entryWeight,
  type LineEntry,
  type LogEntry,
  type RxEntry,
} from "./logEntry";
import { OpenFrame } from "./openFrame";
import { receiveOutlets } from "./receiveOutlets";
import { ReceiveScreen } from "./receiveScreen";
import {
  DEFAULT_MAX_CHARS,
  DEFAULT_MAX_FRAMES,
  logTrimCount,
  MAX_LOG_WEIGHT,
  type BufferLimits,
} from "./retention";
import type { TrafficCounters } from "./trafficCounters";

export const TICK_MS = 20;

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
  const screen = new ReceiveScreen({
    showTs: () => state.cachedShowTs,
    maxChars: () => state.RX_MAX_CHARS,
  });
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
    screen.queue(entry);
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
    screen.drawPending();
    screen.drawLine([entry], type, true);
    out().filters.entryAdded(entry);
  }

  /** Draws the newest part of the log again, after a change of a display setting. */
  function rerenderReceive(): void {
    applySettings();
    screen.redraw(state.receiveBuffer);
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
    screen.clear();
    state.receiveBuffer = [];
    state.logWeight = 0;
    state.frame.reset();
    resetFramers();
    out().stream.clear();
    state.textDecoder = decoderFor(state.cachedEncoding);
    state.frameDecoder = decoderFor(state.cachedEncoding);
    state.runOnDecoder = decoderFor(state.cachedEncoding);
    state.runOnFrameId = null;
    state.rxPacketCount = 0;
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

  function attach(el: HTMLElement, follow: FollowArea | null): void {
    screen.attach(el, follow);
    rerenderReceive();
  }

  return {
    state,
    screen,
    get area() {
      return screen.area;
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
    detach: () => screen.detach(),
    bindFraming(apply: () => void, reset: () => void) {
      applySettings = apply;
      resetFramers = reset;
    },
  };
}

export type ReceiveView = ReturnType<typeof createReceiveView>;
