// One-off runs of a script in a worker of its own: the syntax check behind the editor's markers,
// the load check before a save, and the test run on sample bytes.

import { newToken, syntaxPrefix, workerProgram } from "./workerProgram";
import {
  blobWorker,
  errorEventInfo,
  errorInfo,
  ownMessage,
  startWorker,
  TIMEOUT,
  type ErrorInfo,
  type WorkerFactory,
} from "./workerHost";

export const TEST_MS = 1000;

export interface TestResult {
  frames: Uint8Array[];
  dropped: Uint8Array[];
}

export type TestOutcome = TestResult | ErrorInfo;

export function isErrorInfo(outcome: TestOutcome): outcome is ErrorInfo {
  return "message" in outcome;
}

export interface TestOptions {
  sample?: Uint8Array;
  syntaxOnly?: boolean;
  createWorker?: WorkerFactory;
}

export function testScript(
  code: string,
  options: TestOptions = {},
): Promise<TestOutcome> {
  const token = newToken();
  const prefix = options.syntaxOnly ? syntaxPrefix(code) : "";
  const program = options.syntaxOnly
    ? prefix + code
    : workerProgram(code, token);
  const made = startWorker(options.createWorker ?? blobWorker, program);
  if (!("postMessage" in made)) return Promise.resolve(made);
  const worker = made;
  const result: TestResult = { frames: [], dropped: [] };

  return new Promise((resolve) => {
    const done = (outcome: TestOutcome) => {
      clearTimeout(timer);
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
      resolve(outcome);
    };
    const timer = setTimeout(() => done(errorInfo(TIMEOUT)), TEST_MS);

    worker.onerror = (event) => {
      event.preventDefault?.();
      const info = errorEventInfo(event);
      if (!options.syntaxOnly) return done(info);
      // The prefix's own throw means the code parsed.
      if (!/SyntaxError/.test(event.message ?? "")) return done(result);
      if (info.line === 1) info.col = Math.max(1, info.col - prefix.length);
      done(info);
    };
    worker.onmessage = (event) => {
      const m = ownMessage(event.data, token);
      if (!m) return;
      if (m.type === "ready") {
        if (!options.sample) return done(result);
        worker.postMessage({
          type: "feed",
          data: options.sample,
          collect: true,
        });
        worker.postMessage({ type: "flush" });
      } else if (m.type === "frames") {
        if (Array.isArray(m.frames)) result.frames.push(...m.frames);
        if (Array.isArray(m.dropped)) result.dropped.push(...m.dropped);
      } else if (m.type === "rest") {
        if (m.data instanceof Uint8Array && m.data.length > 0)
          result.frames.push(m.data);
        done(result);
      }
    };
  });
}
