// The running frame script: one worker, fed the received bytes in order, answers matched to the
// oldest request. The host keeps a copy of every byte the worker may still hold, so stopping a
// worker for any reason hands those bytes on as frames instead of losing them.

import type { ScriptFramer } from "../terminal/framing/scriptFramer";
import { FLUSH, join, unprocessedRuns, type Entry } from "./pendingBytes";
import { newToken, workerProgram } from "./workerProgram";
import {
  blobWorker,
  errorEventInfo,
  errorInfo,
  ownMessage,
  startWorker,
  FLOOD,
  TIMEOUT,
  type ErrorInfo,
  type ScriptWorker,
  type WorkerFactory,
} from "./workerHost";

/** Bytes sent but not answered before the script counts as stuck. */
export const QUEUE_LIMIT = 4 * 1024 * 1024;
/** Time an answer may take. */
export const ANSWER_MS = 200;
/** Time a fresh worker may take to load its script before answering: a busy machine needs more
 * than an answer's time just to start a thread and parse the code. */
export const START_MS = 1000;
/** Messages of the script's own (not answers) allowed within one answer time: more means it
 * floods the page thread, which then stops answering the user. */
export const FLOOD_LIMIT = 1000;
// A watchdog that fires this late found the page itself busy, not the script: it waits once more.
const LATE_MS = 100;

export interface ScriptFramerOptions {
  onFrames: (frames: Uint8Array[]) => void;
  onFail: (info: ErrorInfo) => void;
  createWorker?: WorkerFactory;
}

function isByteList(value: unknown): value is Uint8Array[] {
  return Array.isArray(value) && value.every((v) => v instanceof Uint8Array);
}

export function createScriptFramer(o: ScriptFramerOptions): ScriptFramer {
  const factory = o.createWorker ?? blobWorker;
  let worker: ScriptWorker | null = null;
  let token = "";
  let code = "";
  let queue: Entry[] = [];
  let queued = 0;
  let tail: Uint8Array = new Uint8Array(0);
  let watchdog: ReturnType<typeof setTimeout> | null = null;
  let renewing = false;
  let hold: Entry[] = [];
  let failed: ErrorInfo | null = null;
  let ready = false;
  let foreign = 0;
  let foreignSince = 0;

  const active = () => worker !== null && failed === null;

  function stopWatchdog(): void {
    if (watchdog !== null) clearTimeout(watchdog);
    watchdog = null;
  }

  function armWatchdog(): void {
    if (watchdog !== null || queue.length === 0) return;
    const armed = performance.now();
    const limit = ready ? ANSWER_MS : START_MS;
    watchdog = setTimeout(() => {
      watchdog = null;
      if (performance.now() - armed > limit + LATE_MS) armWatchdog();
      else fail(errorInfo(TIMEOUT));
    }, limit);
  }

  function stopWorker(): void {
    stopWatchdog();
    if (worker) {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
    }
    worker = null;
    renewing = false;
  }

  function takeUnprocessed(): Uint8Array[] {
    const runs = unprocessedRuns(tail, queue, hold);
    queue = [];
    queued = 0;
    tail = new Uint8Array(0);
    hold = [];
    return runs;
  }

  function handOn(frames: Uint8Array[]): void {
    if (frames.length > 0) o.onFrames(frames);
  }

  function fail(info: ErrorInfo): void {
    if (!active()) return;
    const rest = takeUnprocessed();
    stopWorker();
    failed = info;
    handOn(rest);
    o.onFail(info);
  }

  // Counts a message that is no answer; true when the script floods the page.
  function flooding(): boolean {
    const now = performance.now();
    if (now - foreignSince > ANSWER_MS) {
      foreignSince = now;
      foreign = 0;
    }
    return ++foreign > FLOOD_LIMIT;
  }

  function answered(data: unknown): void {
    if (!matches(data) && flooding()) fail(errorInfo(FLOOD));
  }

  // Takes the message when it answers the oldest request; false for anything else.
  function matches(data: unknown): boolean {
    const m = ownMessage(data, token);
    if (m?.type === "ready" && !ready) {
      ready = true;
      stopWatchdog();
      armWatchdog();
      return true;
    }
    const head = queue[0];
    if (!m || !head) return false;
    if (head.kind === "feed" && m.type === "frames") {
      const pending = m.pending;
      if (!isByteList(m.frames) || typeof pending !== "number") return false;
      queue.shift();
      queued -= head.data.length;
      const seen = join([tail, head.data]);
      const keep = Math.max(0, Math.min(seen.length, Math.floor(pending)));
      tail = seen.slice(seen.length - keep);
      answeredNow();
      handOn(m.frames);
    } else if (head.kind === "flush" && m.type === "rest") {
      if (!(m.data instanceof Uint8Array)) return false;
      queue.shift();
      tail = new Uint8Array(0);
      answeredNow();
      if (m.data.length > 0) handOn([m.data]);
    } else {
      return false;
    }
    if (renewing && queue.length === 0 && active()) renewNow();
    return true;
  }

  function answeredNow(): void {
    stopWatchdog();
    armWatchdog();
  }

  function startWorkerNow(): void {
    token = newToken();
    ready = false;
    foreign = 0;
    const made = startWorker(factory, workerProgram(code, token));
    if (!("postMessage" in made)) {
      worker = null;
      failed = made;
      o.onFail(made);
      return;
    }
    worker = made;
    made.onerror = (event) => {
      event.preventDefault?.();
      fail(errorEventInfo(event));
    };
    made.onmessage = (event) => answered(event.data);
  }

  function post(entry: Entry): void {
    queue.push(entry);
    if (entry.kind === "feed") {
      queued += entry.data.length;
      worker?.postMessage({ type: "feed", data: entry.data, collect: false });
    } else {
      worker?.postMessage({ type: "flush" });
    }
    armWatchdog();
  }

  function renewNow(): void {
    stopWorker();
    tail = new Uint8Array(0);
    const replay = hold;
    hold = [];
    startWorkerNow();
    for (const e of replay) {
      if (!active()) return;
      if (e.kind === "feed") framer.feed(e.data);
      else framer.flush();
    }
  }

  function finish(): void {
    const rest = takeUnprocessed();
    stopWorker();
    code = "";
    failed = null;
    handOn(rest);
  }

  const framer: ScriptFramer = {
    get active() {
      return active();
    },
    setCode(next) {
      if (next === code && (worker !== null || failed !== null)) return;
      finish();
      code = next;
      startWorkerNow();
    },
    feed(bytes) {
      if (!active() || bytes.length === 0) return;
      if (renewing) {
        hold.push({ kind: "feed", data: bytes });
        return;
      }
      post({ kind: "feed", data: bytes });
      if (queued > QUEUE_LIMIT) fail(errorInfo(TIMEOUT));
    },
    flush() {
      if (!active()) return;
      if (renewing) hold.push(FLUSH);
      else post(FLUSH);
    },
    renew() {
      if (!active()) return;
      if (queue.length > 0) renewing = true;
      else renewNow();
    },
    finish,
    reset() {
      if (!active()) return;
      takeUnprocessed();
      stopWorker();
      startWorkerNow();
    },
    restart(next) {
      finish();
      framer.setCode(next);
    },
  };
  return framer;
}
