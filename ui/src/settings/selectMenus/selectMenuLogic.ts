// The custom drop-down's pure rules: which selects it serves, where the list opens, which
// option a key makes active, and type-ahead.

export interface MenuItem {
  /** Index into the select's options, or -1 for a group heading. */
  index: number;
  label: string;
  disabled: boolean;
}

const HOSTS = ".workspace, .settings-panel, .welcome-screen";

export function served(select: HTMLSelectElement): boolean {
  return (
    !select.disabled &&
    !select.multiple &&
    !(select.size > 1) &&
    select.closest(HOSTS) !== null &&
    select.closest("[inert]") === null &&
    select.closest(".inline-choices") === null
  );
}

/** Headings before each group's first option, then the options in order. */
export function menuItems(select: HTMLSelectElement): MenuItem[] {
  const items: MenuItem[] = [];
  let group: HTMLOptGroupElement | null = null;
  Array.from(select.options).forEach((option, index) => {
    const parent = option.parentElement;
    if (parent instanceof HTMLOptGroupElement && parent !== group) {
      group = parent;
      items.push({ index: -1, label: parent.label, disabled: true });
    }
    items.push({
      index,
      label: option.label || option.text,
      disabled:
        option.disabled ||
        (parent instanceof HTMLOptGroupElement && parent.disabled),
    });
  });
  return items;
}

export interface ListPlacement {
  left: number;
  top: number | null;
  bottom: number | null;
  minWidth: number;
  maxWidth: number;
  maxHeight: number;
}

const EDGE = 12;
const GAP = 4;

export function placeList(
  rect: { left: number; top: number; bottom: number; width: number },
  viewport: { width: number; height: number },
): ListPlacement {
  const below = viewport.height - rect.bottom - GAP - EDGE;
  const above = rect.top - GAP - EDGE;
  const upwards = below < 180 && above > below;
  const room = upwards ? above : below;
  return {
    left: rect.left,
    top: upwards ? null : rect.bottom + GAP,
    bottom: upwards ? viewport.height - rect.top + GAP : null,
    minWidth: rect.width,
    maxWidth: Math.max(rect.width, viewport.width - rect.left - EDGE),
    maxHeight: Math.min(280, Math.max(40, room)),
  };
}

/** The option index a navigation key moves to, without wrapping; null for other keys. */
export function navigate(
  items: readonly MenuItem[],
  active: number,
  key: string,
): number | null {
  const enabled = items
    .filter((i) => i.index >= 0 && !i.disabled)
    .map((i) => i.index);
  if (enabled.length === 0) return null;
  const at = enabled.indexOf(active);
  const by = (step: number) => {
    if (at < 0) return step > 0 ? enabled[0] : enabled[enabled.length - 1];
    return enabled[Math.min(enabled.length - 1, Math.max(0, at + step))];
  };
  switch (key) {
    case "ArrowDown":
      return by(1);
    case "ArrowUp":
      return by(-1);
    case "PageDown":
      return by(7);
    case "PageUp":
      return by(-7);
    case "Home":
      return enabled[0];
    case "End":
      return enabled[enabled.length - 1];
    default:
      return null;
  }
}

/** The first enabled option whose label starts with `prefix`, ignoring case. */
export function typeAhead(
  items: readonly MenuItem[],
  prefix: string,
): number | null {
  const wanted = prefix.toLowerCase();
  const hit = items.find(
    (i) =>
      i.index >= 0 && !i.disabled && i.label.toLowerCase().startsWith(wanted),
  );
  return hit ? hit.index : null;
}

export const OPENING_KEYS = new Set([
  "ArrowDown",
  "ArrowUp",
  "Home",
  "End",
  "PageDown",
  "PageUp",
  "Enter",
  " ",
]);
