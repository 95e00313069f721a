// Which rows of the virtual table exist: the visible ones and a margin above and below.

export const ROW_HEIGHT = 20;
export const EXTRA_ROWS = 12;

export interface RowWindow {
  /** First row built (inclusive) and the row after the last one built. */
  first: number;
  end: number;
  /** Height of the whole body. */
  height: number;
}

export function rowWindow(
  scrollTop: number,
  viewport: number,
  count: number,
): RowWindow {
  const top = Math.max(0, scrollTop);
  const firstVisible = Math.floor(top / ROW_HEIGHT);
  const lastVisible = Math.ceil((top + Math.max(0, viewport)) / ROW_HEIGHT) - 1;
  return {
    first: Math.max(0, Math.min(count, firstVisible - EXTRA_ROWS)),
    end: Math.max(0, Math.min(count, lastVisible + EXTRA_ROWS + 1)),
    height: count * ROW_HEIGHT,
  };
}

/** The grip's new height: start plus the upward distance, within 80 px and the room left. */
export function gripHeight(
  start: number,
  upward: number,
  panelHeight: number | null,
): number {
  const room = Math.max(80, (panelHeight ?? 600) - 180);
  return Math.min(room, Math.max(80, Math.round(start + upward)));
}
