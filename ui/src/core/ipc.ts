// The one module that touches the core's bridge (`window.__quillon`, injected at document start).
// Its presence, read once at load, is the in-shell flag.

export interface ErrorObject {
  code: string;
  params?: { detail?: string };
}

export type Envelope =
  | { ok: true; value: unknown }
  | { ok: false; error: ErrorObject }
  | { ok: false; invalid: string };

export type Unlisten = () => void;

export interface ShellBridge {
  invoke(cmd: string, args?: object): Promise<Envelope>;
  listen(event: string, fn: (payload: unknown) => void): Unlisten | Promise<Unlisten>;
}

function findBridge(): ShellBridge | null {
  if (typeof window === "undefined") return null;
  const candidate = (window as unknown as { __quillon?: ShellBridge }).__quillon;
  return candidate && typeof candidate.invoke === "function" ? candidate : null;
}

const bridge = findBridge();

export const inShell: boolean = bridge !== null;

/** Sends a command; resolves with its value, rejects with the core's error object or an Error. */
export async function invokeRaw(cmd: string, args?: object): Promise<unknown> {
  if (!bridge) throw new Error(`not in the shell: ${cmd}`);
  const reply = await bridge.invoke(cmd, args ?? {});
  if (reply.ok) return reply.value;
  if ("invalid" in reply) throw new Error(reply.invalid);
  throw reply.error;
}

/** Registers with the bridge; the promise settles once the registration is in place. */
export function listenRaw(event: string, fn: (payload: unknown) => void): Promise<Unlisten> {
  if (!bridge) return Promise.resolve(() => {});
  try {
    return Promise.resolve(bridge.listen(event, fn));
  } catch (e) {
    return Promise.reject(e);
  }
}
