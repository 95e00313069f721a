// Where the encoding menu opens: above its button, centred on it, kept 4 px inside the window.

export interface Size {
  width: number;
  height: number;
}

export interface Anchor {
  left: number;
  top: number;
  width: number;
}

const MARGIN = 4;

export function menuPosition(anchor: Anchor, menu: Size, view: Size) {
  const centred = anchor.left + anchor.width / 2 - menu.width / 2;
  const left = Math.max(
    MARGIN,
    Math.min(centred, view.width - MARGIN - menu.width),
  );
  const top = Math.max(MARGIN, anchor.top - menu.height);
  return { left, top };
}
