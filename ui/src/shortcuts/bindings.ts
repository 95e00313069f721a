// Shortcut bindings: the ten actions with their defaults, the text of a key press, conflict
// resolution and loading of the stored bindings.

export const SHORTCUT_ACTIONS = [
  "send",
  "search",
  "toggleSettings",
  "toggleHelp",
  "togglePort",
  "clearReceive",
  "pauseWave",
  "fitWave",
  "exportWave",
  "dataStream",
] as const;
export type ShortcutAction = (typeof SHORTCUT_ACTIONS)[number];
export type Bindings = Record<ShortcutAction, string>;

export const SHORTCUTS_KEY = "serial.shortcuts";

export function defaultBindings(): Bindings {
  return {
    send: "Mod+Enter",
    search: "Mod+F",
    toggleSettings: "Mod+,",
    toggleHelp: "Mod+/",
    togglePort: "Mod+O",
    clearReceive: "Mod+L",
    pauseWave: "Space",
    fitWave: "A",
    exportWave: "Mod+S",
    dataStream: "Mod+J",
  };
}

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const NOT_A_BINDING = new Set([
  "Shift",
  "Control",
  "Alt",
  "Meta",
  "OS",
  "AltGraph",
  "Tab",
  "Escape",
]);

/** "Mod+Alt+Shift+Key" for a press; "" for a lone modifier, Tab or Escape. */
export function bindingText(e: KeyLike): string {
  if (NOT_A_BINDING.has(e.key)) return "";
  const parts: string[] = [];
  if (e.ctrlKey || e.metaKey) parts.push("Mod");
  if (e.altKey) parts.push("Alt");
  if (e.shiftKey) parts.push("Shift");
  if (e.key === " " || e.key === "Spacebar") parts.push("Space");
  else if ([...e.key].length === 1) parts.push(e.key.toUpperCase());
  else parts.push(e.key);
  return parts.join("+");
}

/**
 * Gives `binding` to `action`, taking it away from every other action that holds it; returns
 * the last action (in table order) that lost it, or "".
 */
export function assignBinding(
  bindings: Bindings,
  action: ShortcutAction,
  binding: string,
): ShortcutAction | "" {
  let conflict: ShortcutAction | "" = "";
  if (binding) {
    for (const other of SHORTCUT_ACTIONS) {
      if (other !== action && bindings[other] === binding) {
        bindings[other] = "";
        conflict = other;
      }
    }
  }
  bindings[action] = binding;
  return conflict;
}

/** Defaults, then each stored text in table order assigned with conflict resolution. */
export function loadBindings(text: string | null): Bindings {
  const bindings = defaultBindings();
  let stored: unknown = {};
  try {
    stored = text === null ? {} : JSON.parse(text);
  } catch {
    stored = {};
  }
  if (typeof stored !== "object" || stored === null || Array.isArray(stored))
    return bindings;
  const record = stored as Record<string, unknown>;
  for (const action of SHORTCUT_ACTIONS) {
    const value = record[action];
    if (typeof value === "string") assignBinding(bindings, action, value);
  }
  return bindings;
}

/** The binding as the settings list shows it; "" stays empty for the caller's "none" label. */
export function displayBinding(binding: string, mac: boolean): string {
  if (!binding) return "";
  return binding
    .split("+")
    .map((part) => (part === "Mod" ? (mac ? "⌘" : "Ctrl") : part))
    .join("+");
}
