// The one module that touches the core's bridge (`window.__quillon`, injected at document start).
// Its presence, read once at load, is the in-shell flag.

import type {
  ArgsOf,
  CommandName,
  EventMap,
  EventName,
  ResultOf,
} from "./contract";
import { normalizeError } from "./errors";
import { decodeWirePayload } from "./wirePayload";

export interface ErrorObject {
  code: string;
  /** `detail` is the cause as text; other members are facts for hints (a device's `group`). */
  params?: { detail?: string; [fact: string]: unknown };
}

export type Envelope =
  | { ok: true; value: unknown }
  | { ok: false; error: ErrorObject }
  | { ok: false; invalid: string };

export type Unlisten = () => void;

export interface ShellBridge {
  invoke(cmd: string, args?: object): Promise<Envelope>;
  listen(
    event: string,
    fn: (payload: unknown) => void,
  ): Unlisten | Promise<Unlisten>;
}

function findBridge(): ShellBridge | null {
  if (typeof window === "undefined") return null;
  const candidate = (window as unknown as { __quillon?: ShellBridge })
    .__quillon;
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
export function listenRaw(
  event: string,
  fn: (payload: unknown) => void,
): Promise<Unlisten> {
  if (!bridge) return Promise.resolve(() => {});
  try {
    return Promise.resolve(bridge.listen(event, fn));
  } catch (e) {
    return Promise.reject(e);
  }
}

/** Calls a core command; every failure is rethrown as a normalised Error (see errors.ts). */
export async function callCommand<K extends CommandName>(
  cmd: K,
  ...args: {} extends ArgsOf<K> ? [ArgsOf<K>?] : [ArgsOf<K>]
): Promise<ResultOf<K>> {
  try {
    return (await invokeRaw(cmd, args[0])) as ResultOf<K>;
  } catch (e) {
    throw normalizeError(e);
  }
}

/** Registrations still being set up (or set up) by `subscribe`; openers wait for them. */
export const pendingSubscriptions = new Set<Promise<unknown>>();

/**
 * Calls `fn` with each payload of `event` while subscribed. Outside the shell nothing is
 * registered. The returned function stops delivery at once and releases the registration.
 */
export function subscribe<E extends EventName>(
  event: E,
  fn: (payload: EventMap[E]) => void,
): () => void {
  if (!inShell) return () => {};
  let active = true;
  const registration = listenRaw(event, (payload) => {
    if (active) fn(decodeWirePayload(event, payload) as EventMap[E]);
  });
  const settled = registration.then(
    () => undefined,
    (e: unknown) => console.error(`[ipc] subscribing to ${event} failed:`, e),
  );
  pendingSubscriptions.add(settled);
  return () => {
    if (!active) return;
    active = false;
    pendingSubscriptions.delete(settled);
    registration.then(
      (unlisten) => unlisten(),
      () => {},
    );
  };
}

/** Resolves once every registration started so far has settled. */
export function subscriptionsSettled(): Promise<unknown> {
  return Promise.all(Array.from(pendingSubscriptions));
}
