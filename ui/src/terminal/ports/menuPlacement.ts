// Where the device menu opens: below the combo unless it fits better above.

export interface ComboRect {
  left: number;
  top: number;
  bottom: number;
  width: number;
}

export interface MenuPlacement {
  left: number;
  /** Set when the menu opens downwards (distance from the viewport top). */
  top: number | null;
  /** Set when the menu opens upwards (distance from the viewport bottom). */
  bottom: number | null;
  minWidth: number;
  maxHeight: number;
  upwards: boolean;
}

const EDGE = 12;
const GAP = 4;
const MIN_BELOW = 180;
const MIN_HEIGHT = 40;
const MAX_HEIGHT = 320;

export function placeMenu(
  combo: ComboRect,
  windowHeight: number,
): MenuPlacement {
  const below = windowHeight - combo.bottom - EDGE;
  const above = combo.top - EDGE;
  const upwards = below < MIN_BELOW && above > below;
  const space = upwards ? above : below;
  return {
    left: combo.left,
    top: upwards ? null : combo.bottom + GAP,
    bottom: upwards ? windowHeight - combo.top + GAP : null,
    minWidth: combo.width,
    maxHeight: Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, space)),
    upwards,
  };
}
