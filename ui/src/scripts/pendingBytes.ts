// What the framer keeps of the bytes its worker has not answered for, and how they become frames
// when the worker must stop.

export type Entry = { kind: "feed"; data: Uint8Array } | { kind: "flush" };
export const FLUSH = { kind: "flush" } as const;

export function join(parts: readonly Uint8Array[]): Uint8Array {
  if (parts.length === 1) return parts[0];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/**
 * The bytes not yet framed, in order: what the worker holds (`tail`), what it was sent
 * (`queue`), then what waits for a renewed worker (`hold`, after a flush). One byte array per
 * run between flushes; empty runs are left out.
 */
export function unprocessedRuns(
  tail: Uint8Array,
  queue: readonly Entry[],
  hold: readonly Entry[],
): Uint8Array[] {
  const entries: Entry[] = [{ kind: "feed", data: tail }, ...queue];
  if (hold.length > 0) entries.push(FLUSH, ...hold);
  const runs: Uint8Array[] = [];
  let run: Uint8Array[] = [];
  const close = () => {
    const bytes = join(run);
    if (bytes.length > 0) runs.push(bytes);
    run = [];
  };
  for (const e of entries) {
    if (e.kind === "flush") close();
    else if (e.data.length > 0) run.push(e.data);
  }
  close();
  return runs;
}
