// The receive framing: brings the controls, the core's rule and the display in line, routes
// every data event of the connection to the right framer, and flushes around open and close.

import type { DataChunk, FrameRule, WaveProtocol } from "../../core/contract";
import { translate } from "../../i18n/language";
import type { StreamOutlet } from "../receive/receiveOutlets";
import type { ReceiveView } from "../receive/receiveView";
import { bufferLimits } from "../receive/retention";
import type { TrafficCounters } from "../receive/trafficCounters";
import {
  buildFrameRule,
  clampTimeout,
  frameModeOf,
  framingKey,
  type FrameMode,
} from "./frameRule";
import type { ScriptFramer, ScriptSource } from "./scriptFramer";
import { TAIL_LABELS, TailFramer, type TailKind } from "./tailFramer";

/** The receive controls as the framing reads them (the settings store's fields). */
export interface ReceiveControls {
  autoFrame: boolean;
  frameMode: string;
  frameTimeout: string;
  frameKind: string;
  frameHead: string;
  frameTail: string;
  frameLength: string;
  lenOffset: string;
  lenType: string;
  lenAdjust: string;
  hexDisplay: boolean;
  showTimestamp: boolean;
  rxProtocol: WaveProtocol;
  /** Label of the tail last announced in Tail mode, for the mode tooltip. */
  detectedTail: string | null;
}

export interface FramingOptions {
  view: ReceiveView;
  controls: ReceiveControls;
  counters: TrafficCounters;
  stream: () => StreamOutlet;
  script: ScriptFramer;
  scripts: ScriptSource;
  /** The settings page's buffer limits as stored. */
  limits: () => { frames: string; chars: string };
  configureFraming: (
    timeoutMs: number,
    rule: FrameRule,
    generation: number,
  ) => void;
  warn: (text: string) => void;
}

/** The record's pieces: split by the core's frame lengths, else the bytes whole. */
export function splitPieces(
  bytes: Uint8Array,
  frames?: readonly number[],
): Uint8Array[] {
  if (!frames || frames.length === 0) return [bytes];
  const pieces: Uint8Array[] = [];
  let at = 0;
  for (const len of frames) {
    const end = Math.min(bytes.length, at + len);
    if (end > at) pieces.push(bytes.subarray(at, end));
    at = end;
  }
  // Lengths that do not cover the bytes would lose some; the rest is kept as one more piece.
  if (at < bytes.length) pieces.push(bytes.subarray(at));
  return pieces;
}

export function createReceiveFraming(o: FramingOptions) {
  const { view, controls, counters } = o;
  const state = {
    cachedAutoFrame: true,
    cachedFrameMode: "timeout" as FrameMode,
    cachedFrameTimeout: 100,
    lastTail: null as TailKind | null,
    configuredFraming: "",
    framingGeneration: Date.now() * 1000,
    frameRuleInvalid: false,
  };
  const tail = new TailFramer();
  const frame = () => view.state.frame;

  function tailInUse(): boolean {
    return state.cachedAutoFrame && state.cachedFrameMode === "protocol";
  }

  function releaseTail(): void {
    const rest = tail.takeRest();
    if (rest.length > 0) view.addFrames([rest]);
  }

  function applyReceiveSettings(): void {
    const autoFrame = controls.autoFrame;
    const hex = controls.hexDisplay;
    const mode = frameModeOf(controls.frameMode);
    const changed =
      autoFrame !== state.cachedAutoFrame ||
      hex !== view.state.cachedHexMode ||
      mode !== state.cachedFrameMode;
    if (changed) {
      if (tailInUse()) releaseTail();
      if (frame().open) view.flushOpenFrame(true);
    }
    state.cachedAutoFrame = autoFrame;
    state.cachedFrameMode = mode;
    if (!tailInUse()) controls.detectedTail = null;

    const active = o.scripts.active();
    if (autoFrame && mode === "script" && active?.code)
      o.script.setCode(active.code);
    else o.script.finish();

    view.setDisplay({ hex, showTs: controls.showTimestamp, autoFrame });
    o.stream().setHex(hex);

    const timeout = clampTimeout(controls.frameTimeout);
    if (String(timeout) !== controls.frameTimeout)
      controls.frameTimeout = String(timeout);
    state.cachedFrameTimeout = timeout;

    const built = buildFrameRule({ ...controls, frameMode: mode });
    if (!built.valid && !state.frameRuleInvalid)
      o.warn(translate("rx.frameRule.invalid"));
    state.frameRuleInvalid = !built.valid;
    const key = framingKey(timeout, built.rule);
    if (key !== state.configuredFraming) {
      state.framingGeneration++;
      o.configureFraming(timeout, built.rule, state.framingGeneration);
      state.configuredFraming = key;
    }

    const limits = o.limits();
    view.setLimits(bufferLimits(limits.frames, limits.chars));
  }

  function received(bytes: Uint8Array): void {
    o.stream().feed(bytes);
    counters.addRx(bytes.length);
  }

  function routeScript(bytes: Uint8Array, record: DataChunk): void {
    if (record.frameEnd) {
      o.script.flush();
      return;
    }
    if (bytes.length === 0) return;
    received(bytes);
    const cut = !!record.frames?.length;
    const pieces = splitPieces(bytes, record.frames);
    for (let i = 0; i < pieces.length; i++) {
      if (!o.script.active) {
        view.addFrames(pieces.slice(i));
        return;
      }
      o.script.feed(pieces[i]);
      if (cut) o.script.flush();
    }
  }

  function announceTail(): void {
    if (tail.detected === state.lastTail) return;
    state.lastTail = tail.detected;
    if (!tail.detected) return;
    const label = TAIL_LABELS[tail.detected];
    view.addSysLine(`${translate("sys.frameTail", undefined, label)}\n`);
    controls.detectedTail = label;
  }

  function routeTail(bytes: Uint8Array, record: DataChunk): void {
    if (record.frameEnd) {
      releaseTail();
      return;
    }
    if (bytes.length === 0) return;
    received(bytes);
    tail.setMode(controls.rxProtocol);
    const cut = !!record.frames?.length;
    const frames: Uint8Array[] = [];
    for (const piece of splitPieces(bytes, record.frames)) {
      for (const f of tail.feed(piece)) frames.push(f);
      if (cut) {
        const rest = tail.takeRest();
        if (rest.length > 0) frames.push(rest);
      }
    }
    announceTail();
    view.addFrames(frames);
  }

  function routeCore(bytes: Uint8Array, record: DataChunk): void {
    const id = Number.isSafeInteger(record.frameId) ? record.frameId : null;
    const open = frame();
    if (record.frameEnd) {
      if (open.open && open.sourceId === id) view.flushOpenFrame(true);
      return;
    }
    if (bytes.length === 0) return;
    o.stream().feed(bytes);
    if (open.open && open.sourceId !== id) view.flushOpenFrame(true);
    counters.addRx(bytes.length);
    const whole = !!record.frames?.length;
    if (!state.cachedAutoFrame) {
      for (const piece of splitPieces(bytes, record.frames))
        view.addRunOn(piece, id, whole);
      return;
    }
    if (whole) {
      if (open.open) view.flushOpenFrame(true);
      view.addFrames(splitPieces(bytes, record.frames));
      return;
    }
    view.appendOpenFrameChunk(bytes, id);
  }

  /** The data handler of the open connection. */
  function routeReceived(bytes: Uint8Array, record: DataChunk): void {
    if (state.cachedFrameMode === "script" && o.script.active)
      routeScript(bytes, record);
    else if (tailInUse()) routeTail(bytes, record);
    else routeCore(bytes, record);
  }

  /** Before an open and after a close: what the framers hold becomes frames. */
  function flushReceiveFraming(): void {
    releaseTail();
    if (o.script.active) {
      o.script.flush();
      o.script.renew();
    }
    if (frame().open) view.flushOpenFrame(true);
  }

  function onActiveScriptChanged(): void {
    const active = o.scripts.active();
    if (
      state.cachedAutoFrame &&
      state.cachedFrameMode === "script" &&
      active?.code
    ) {
      if (frame().open) view.flushOpenFrame(true);
      o.script.restart(active.code);
    }
    applyReceiveSettings();
  }

  return {
    state,
    tail,
    applyReceiveSettings,
    routeReceived,
    flushReceiveFraming,
    onActiveScriptChanged,
    resetTailFramer: () => tail.reset(),
    /** The waveform protocol changed: the tail framer follows it from the next byte on. */
    setProtocol(mode: WaveProtocol) {
      controls.rxProtocol = mode;
      tail.setMode(mode);
    },
    /** Clear: the tail framer and the script framer start empty. */
    resetFramers() {
      tail.reset();
      o.script.reset();
    },
  };
}

export type ReceiveFraming = ReturnType<typeof createReceiveFraming>;
