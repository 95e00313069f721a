// Height rules of the send area and its resize grip.

export const MIN_SEND_HEIGHT = 80;
const DEFAULT_HEIGHT = 104;
const SHORT_WINDOW_HEIGHT = 88;

/** The starting height: smaller in windows at most 720 px tall. */
export function initialSendHeight(windowHeight: number): number {
  return windowHeight <= 720 ? SHORT_WINDOW_HEIGHT : DEFAULT_HEIGHT;
}

/** The drag's upper limit from the right panel's height; 600 when it cannot be read. */
export function gripLimit(rightPanelHeight: number | null): number {
  if (rightPanelHeight === null || !Number.isFinite(rightPanelHeight))
    return 600;
  return Math.min(360, Math.max(MIN_SEND_HEIGHT, rightPanelHeight - 220));
}

/** A height that reads 0 (not laid out yet) starts from the default. */
export function dragStartHeight(measured: number): number {
  return measured > 0 ? measured : DEFAULT_HEIGHT;
}

/** The start height plus the upward distance, rounded and kept within 80 and the limit. */
export function draggedHeight(
  start: number,
  upward: number,
  limit: number,
): number {
  return Math.min(limit, Math.max(MIN_SEND_HEIGHT, Math.round(start + upward)));
}
