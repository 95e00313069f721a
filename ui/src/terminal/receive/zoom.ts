// Ctrl+wheel text zoom of a receive area: the size steps, the badge text and the anchor.

export const BASE_FONT_PX = 12;
const MIN_FONT_PX = 8;
const MAX_FONT_PX = 32;
export const ZOOM_BADGE_MS = 2000;

/** One wheel step: 1 px larger for wheel up, smaller for wheel down, within 8…32 px. */
export function zoomedSize(current: number, deltaY: number): number {
  const from = Number.isFinite(current) && current > 0 ? current : BASE_FONT_PX;
  const step = deltaY < 0 ? 1 : deltaY > 0 ? -1 : 0;
  return Math.min(MAX_FONT_PX, Math.max(MIN_FONT_PX, Math.round(from) + step));
}

export function zoomPercent(size: number): string {
  return `${Math.round((size / BASE_FONT_PX) * 100)}%`;
}

/** The scroll position that keeps the text under the pointer in place after a size change. */
export function anchoredScrollTop(
  scrollTop: number,
  pointerY: number,
  oldSize: number,
  newSize: number,
): number {
  return Math.max(0, ((scrollTop + pointerY) * newSize) / oldSize - pointerY);
}
