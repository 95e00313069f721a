// Where floating pieces go: the hover tooltip beside the pointer, the context menu.

import type { Rect } from "./geometry";

const TOOLTIP_OFFSET = 14;
const TOOLTIP_INSET = 6;

export function tooltipMaxWidth(plot: Rect): number {
  return Math.min(280, plot.width - 12);
}

/** Right of and below the pointer, flipped when it would leave the plot, kept 6 px inside. */
export function placeTooltip(
  pointer: { x: number; y: number },
  size: { width: number; height: number },
  plot: Rect,
): { x: number; y: number } {
  const right = plot.left + plot.width - TOOLTIP_INSET;
  const bottom = plot.top + plot.height - TOOLTIP_INSET;
  let x = pointer.x + TOOLTIP_OFFSET;
  if (x + size.width > right) x = pointer.x - TOOLTIP_OFFSET - size.width;
  let y = pointer.y + TOOLTIP_OFFSET;
  if (y + size.height > bottom) y = pointer.y - TOOLTIP_OFFSET - size.height;
  x = Math.max(plot.left + TOOLTIP_INSET, Math.min(x, right - size.width));
  y = Math.max(plot.top + TOOLTIP_INSET, Math.min(y, bottom - size.height));
  return { x, y };
}

const MENU_RIGHT_ROOM = 180;
const MENU_BOTTOM_ROOM = 285;

/** At the pointer, but at most 180 px from the right and 285 px from the bottom edge. */
export function placeMenu(
  pointer: { x: number; y: number },
  box: { width: number; height: number },
): { x: number; y: number } {
  return {
    x: Math.max(0, Math.min(pointer.x, box.width - MENU_RIGHT_ROOM)),
    y: Math.max(0, Math.min(pointer.y, box.height - MENU_BOTTOM_ROOM)),
  };
}
