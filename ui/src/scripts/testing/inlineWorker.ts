// A stand-in for a dedicated worker where the test environment has none: it runs the worker
// program on this thread in a scope of its own, with messages passed on later turns as a real
// worker would. Errors thrown by the program become error events, as in a worker.

import type { ScriptWorker, WorkerFactory } from "../workerHost";

type Handler = ((event: MessageEvent) => void) | null;

// Turns still to run in any stand-in, so a test can wait until every message was handled.
let scheduled = 0;

/** Resolves once no stand-in has a message or start-up left to run. */
export async function drained(): Promise<void> {
  while (scheduled > 0) await new Promise((r) => setTimeout(r, 0));
}

export class InlineWorker implements ScriptWorker {
  onmessage: Handler = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  /** Everything the host posted, in order. */
  readonly posted: unknown[] = [];
  private readonly scope: { onmessage: Handler };

  constructor(program: string) {
    const scope = {
      postMessage: (data: unknown) => this.later(() => this.toHost(data)),
      onmessage: null as Handler,
    };
    this.scope = scope;
    this.later(() =>
      this.guard(() =>
        new Function("self", "postMessage", program)(scope, scope.postMessage),
      ),
    );
  }

  postMessage(message: unknown): void {
    this.posted.push(message);
    const data = structuredClone(message);
    this.later(() =>
      this.guard(() => this.scope.onmessage?.({ data } as MessageEvent)),
    );
  }

  terminate(): void {
    this.terminated = true;
  }

  private later(fn: () => void): void {
    scheduled++;
    setTimeout(() => {
      scheduled--;
      if (!this.terminated) fn();
    }, 0);
  }

  private toHost(data: unknown): void {
    this.onmessage?.({ data: structuredClone(data) } as MessageEvent);
  }

  private guard(fn: () => void): void {
    try {
      fn();
    } catch (e) {
      const message = `Uncaught ${e instanceof Error ? `${e.name}: ${e.message}` : String(e)}`;
      this.onerror?.({ message, lineno: 0, colno: 0 } as ErrorEvent);
    }
  }
}

/** A factory that keeps every worker it made, for the test to look at. */
export function inlineWorkers(): {
  factory: WorkerFactory;
  made: InlineWorker[];
} {
  const made: InlineWorker[] = [];
  return {
    made,
    factory: (program) => {
      const w = new InlineWorker(program);
      made.push(w);
      return w;
    },
  };
}
