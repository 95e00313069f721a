// Ctrl+wheel text zoom on a receive area (main or filter view); the size is not stored.

import type { FollowArea } from "./followArea";
import {
  anchoredScrollTop,
  BASE_FONT_PX,
  zoomedSize,
  zoomPercent,
} from "./zoom";

export function bindZoom(
  follow: FollowArea,
  showBadge: (text: string) => void,
): () => void {
  const el = follow.el;
  const onWheel = (e: WheelEvent) => {
    if (!e.ctrlKey || e.deltaY === 0) return;
    e.preventDefault();
    const current =
      Number.parseFloat(getComputedStyle(el).fontSize) || BASE_FONT_PX;
    const next = zoomedSize(current, e.deltaY);
    showBadge(zoomPercent(next));
    if (next === current) return;
    const pointerY = e.clientY - el.getBoundingClientRect().top;
    const top = el.scrollTop;
    el.style.fontSize = `${next}px`;
    if (follow.following) follow.requestBottom();
    else {
      el.scrollTop = anchoredScrollTop(top, pointerY, current, next);
      follow.rememberPosition();
    }
  };
  el.addEventListener("wheel", onWheel, { passive: false });
  return () => el.removeEventListener("wheel", onWheel);
}
