// Keyboard helpers of the settings dialog: the focus ring inside it and tab-list movement.

const FOCUSABLE = "button, input, select, textarea, [tabindex='0']";

/** The dialog's visible, enabled focus stops in document order. */
export function focusStops(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) =>
      !(el as HTMLButtonElement).disabled &&
      el.tabIndex >= 0 &&
      el.getClientRects().length > 0,
  );
}

/** The stop Tab (or Shift+Tab) moves to when it would leave the ring; null inside it. */
export function wrapTarget(
  stops: readonly HTMLElement[],
  active: Element | null,
  backwards: boolean,
): HTMLElement | null {
  if (stops.length === 0) return null;
  const at = active ? stops.indexOf(active as HTMLElement) : -1;
  if (at < 0) return backwards ? stops[stops.length - 1] : stops[0];
  if (backwards && at === 0) return stops[stops.length - 1];
  if (!backwards && at === stops.length - 1) return stops[0];
  return null;
}

/** The tab index an arrow, Home or End moves to; null for other keys. */
export function tabListMove(
  key: string,
  at: number,
  count: number,
): number | null {
  switch (key) {
    case "ArrowUp":
      return Math.max(0, at - 1);
    case "ArrowDown":
      return Math.min(count - 1, at + 1);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}
