// Canvas backing stores follow the panel's device-pixel size, and are touched only on change.

export interface SizedCanvas {
  width: number;
  height: number;
  style?: { width: string; height: string };
}

/** Returns whether the backing store changed (which also clears it). */
export function sizeCanvas(
  canvas: SizedCanvas,
  width: number,
  height: number,
  dpr: number,
): boolean {
  const w = Math.max(1, Math.round(width * dpr));
  const h = Math.max(1, Math.round(height * dpr));
  if (canvas.width === w && canvas.height === h) return false;
  canvas.width = w;
  canvas.height = h;
  return true;
}
