// A stand-in for the core's bridge in unit tests: records every call, answers through handlers
// or leaves calls pending until the test settles them, and emits events like the core does.

import type { Envelope, ShellBridge, Unlisten } from "../core/ipc";

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
  resolve(reply: Envelope): void;
}

type Handler = (args: Record<string, unknown>) => Envelope | "pending";

export class FakeShell implements ShellBridge {
  readonly calls: Call[] = [];
  readonly handlers = new Map<string, Handler>();
  private readonly listeners = new Map<
    string,
    Set<(payload: unknown) => void>
  >();
  /** When set, `listen` resolves only when the test calls the returned function. */
  holdListen = false;
  private readonly heldListens: Array<() => void> = [];

  invoke(cmd: string, args?: object): Promise<Envelope> {
    return new Promise<Envelope>((resolve) => {
      const call: Call = {
        cmd,
        args: { ...(args as Record<string, unknown>) },
        resolve,
      };
      this.calls.push(call);
      const handler = this.handlers.get(cmd);
      const reply = handler
        ? handler(call.args)
        : ({ ok: true, value: null } as Envelope);
      if (reply !== "pending") resolve(reply);
    });
  }

  listen(
    event: string,
    fn: (payload: unknown) => void,
  ): Unlisten | Promise<Unlisten> {
    const register = (): Unlisten => {
      let set = this.listeners.get(event);
      if (!set) this.listeners.set(event, (set = new Set()));
      set.add(fn);
      return () => set.delete(fn);
    };
    if (!this.holdListen) return register();
    return new Promise<Unlisten>((resolve) =>
      this.heldListens.push(() => resolve(register())),
    );
  }

  releaseListens(): void {
    for (const release of this.heldListens.splice(0)) release();
  }

  emit(event: string, payload: unknown): void {
    for (const fn of Array.from(this.listeners.get(event) ?? [])) fn(payload);
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  names(): string[] {
    return this.calls.map((c) => c.cmd);
  }

  pending(cmd: string): Call | undefined {
    return this.calls.find((c) => c.cmd === cmd);
  }
}

/** Puts a fresh fake bridge on window; modules imported afterwards see the shell. */
export function installFakeShell(): FakeShell {
  const shell = new FakeShell();
  Object.defineProperty(window, "__quillon", {
    value: shell,
    configurable: true,
  });
  return shell;
}

export function removeFakeShell(): void {
  Reflect.deleteProperty(window, "__quillon");
}

/** Lets queued promise callbacks run. */
export async function flush(rounds = 10): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}
