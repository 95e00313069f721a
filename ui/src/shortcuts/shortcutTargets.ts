// Shortcut actions whose views arrive later (the receive search bar, the data stream panel)
// install their handler here; until then the action does nothing.

export interface ShortcutTargets {
  search: () => void;
  dataStream: () => void;
}

const targets: ShortcutTargets = { search: () => {}, dataStream: () => {} };

export function shortcutTargets(): Readonly<ShortcutTargets> {
  return targets;
}

/** Installs one target; the returned function puts the idle one back. */
export function setShortcutTarget<K extends keyof ShortcutTargets>(
  name: K,
  fn: ShortcutTargets[K],
): () => void {
  targets[name] = fn;
  return () => {
    if (targets[name] === fn) targets[name] = () => {};
  };
}
