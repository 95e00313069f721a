// The resize grip above the send field: a primary-button drag upward grows the send area.

import type { Ref } from "vue";
import { dragStartHeight, draggedHeight, gripLimit } from "./grip";

interface Drag {
  pointerId: number;
  startY: number;
  start: number;
  limit: number;
}

export interface SendGripOptions {
  /** The send area whose height is dragged. */
  area: Ref<HTMLElement | null>;
  height: Ref<number>;
  /** False while the panel is closed or the presets are shown. */
  canDrag: () => boolean;
}

export function useSendGrip({ area, height, canDrag }: SendGripOptions) {
  let drag: Drag | null = null;

  function onPointerDown(event: PointerEvent): void {
    if (event.button !== 0 || !canDrag() || !area.value) return;
    const panel = area.value.closest(".right-panel");
    const panelHeight = panel ? panel.getBoundingClientRect().height : null;
    drag = {
      pointerId: event.pointerId,
      startY: event.clientY,
      start: dragStartHeight(area.value.getBoundingClientRect().height),
      limit: gripLimit(panelHeight),
    };
    (event.currentTarget as HTMLElement | null)?.setPointerCapture?.(
      event.pointerId,
    );
    event.preventDefault();
  }

  function onPointerMove(event: PointerEvent): void {
    if (!drag || event.pointerId !== drag.pointerId || event.buttons === 0)
      return;
    height.value = draggedHeight(
      drag.start,
      drag.startY - event.clientY,
      drag.limit,
    );
  }

  function onPointerEnd(event: PointerEvent): void {
    if (drag && event.pointerId === drag.pointerId) drag = null;
  }

  return { onPointerDown, onPointerMove, onPointerEnd };
}
