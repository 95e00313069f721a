// A receive view and its framing on a real element, with recording outlets and counters, for
// tests that drive them the way the connection does.

import { vi } from "vitest";
import type { DataChunk, FrameRule } from "../../../core/contract";
import {
  createReceiveFraming,
  type ReceiveControls,
} from "../../framing/receiveFraming";
import {
  inactiveScriptFramer,
  noScripts,
  type ScriptFramer,
} from "../../framing/scriptFramer";
import type { LogEntry } from "../logEntry";
import { setReceiveOutlets } from "../receiveOutlets";
import { createReceiveView } from "../receiveView";
import { createTrafficCounters } from "../trafficCounters";

export interface Recorded {
  streamRows: Array<[string, string]>;
  fed: number;
  filterEntries: LogEntry[];
  trimmed: number;
  cleared: string[];
  rebuilt: number;
  framing: Array<[number, FrameRule, number]>;
  warnings: string[];
  toasts: string[];
}

export function controlsWith(
  patch: Partial<ReceiveControls> = {},
): ReceiveControls {
  return {
    autoFrame: true,
    frameMode: "timeout",
    frameTimeout: "100",
    frameKind: "delimiter",
    frameHead: "",
    frameTail: "0D 0A",
    frameLength: "8",
    lenOffset: "2",
    lenType: "u8",
    lenAdjust: "0",
    hexDisplay: false,
    showTimestamp: false,
    rxProtocol: "auto",
    detectedTail: null,
    ...patch,
  };
}

const text = (b: Uint8Array) => new TextDecoder().decode(b);

export function receiveRig(
  patch: Partial<ReceiveControls> = {},
  script: ScriptFramer = inactiveScriptFramer,
) {
  vi.useFakeTimers({ now: new Date(2026, 0, 2, 9, 5, 3, 7) });
  const recorded: Recorded = {
    streamRows: [],
    fed: 0,
    filterEntries: [],
    trimmed: 0,
    cleared: [],
    rebuilt: 0,
    framing: [],
    warnings: [],
    toasts: [],
  };
  const undo = setReceiveOutlets({
    stream: {
      add: (dir, bytes) => recorded.streamRows.push([dir, text(bytes)]),
      feed: (bytes) => (recorded.fed += bytes.length),
      clear: () => recorded.cleared.push("stream"),
      setHex: () => {},
      setEncoding: () => {},
    },
    filters: {
      entryAdded: (e) => recorded.filterEntries.push(e),
      logTrimmed: (n) => (recorded.trimmed += n),
      rebuild: () => recorded.rebuilt++,
      clear: () => recorded.cleared.push("filters"),
    },
  });
  const frames: Array<() => void> = [];
  const counters = createTrafficCounters((fn) => frames.push(fn));
  const view = createReceiveView({
    counters,
    toast: (t) => recorded.toasts.push(t),
  });
  const controls = controlsWith(patch);
  const framing = createReceiveFraming({
    view,
    controls,
    counters,
    stream: () => ({
      add: (dir, bytes) => recorded.streamRows.push([dir, text(bytes)]),
      feed: (bytes) => (recorded.fed += bytes.length),
      clear: () => {},
      setHex: () => {},
      setEncoding: () => {},
    }),
    script,
    scripts: noScripts,
    limits: () => ({ frames: "5000", chars: "200000" }),
    configureFraming: (t, rule, g) => recorded.framing.push([t, rule, g]),
    warn: (t) => recorded.warnings.push(t),
  });
  view.bindFraming(framing.applyReceiveSettings, framing.resetFramers);
  const el = document.createElement("div");
  document.body.appendChild(el);
  view.attach(el, null);

  const enc = (s: string) => new TextEncoder().encode(s);
  let nextId = 1;
  return {
    view,
    framing,
    controls,
    counters,
    recorded,
    el,
    /** The area's text as shown. */
    shown: () => el.textContent ?? "",
    /** Lets the 50 ms draw (and any 20 ms ticks) run. */
    draw: (ms = 50) => vi.advanceTimersByTime(ms),
    /** A piece of the core's open frame `id`. */
    piece(data: string | Uint8Array, id = nextId) {
      const bytes = typeof data === "string" ? enc(data) : data;
      const record: DataChunk = {
        data: Array.from(bytes),
        frameId: id,
        frameEnd: false,
        frames: [],
      };
      framing.routeReceived(bytes, record);
    },
    /** Complete frames cut by the core. */
    frames(...parts: string[]) {
      const bytes = enc(parts.join(""));
      const record: DataChunk = {
        data: Array.from(bytes),
        frameId: ++nextId,
        frameEnd: false,
        frames: parts.map((p) => enc(p).length),
      };
      framing.routeReceived(bytes, record);
    },
    end(id = nextId) {
      framing.routeReceived(new Uint8Array(0), {
        data: [],
        frameId: id,
        frameEnd: true,
        frames: [],
      });
      nextId = id + 1;
    },
    counts: () => counters.get(),
    dispose() {
      undo();
      el.remove();
      vi.useRealTimers();
    },
  };
}

export type ReceiveRig = ReturnType<typeof receiveRig>;
