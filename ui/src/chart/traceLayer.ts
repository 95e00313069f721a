// Puts the bar layer onto a canvas: the changed part of the layer is copied into an ImageData,
// put into an off-screen canvas of the plot's device size and from there drawn, composited, onto
// the plot. The buffers live as long as the target canvas and are rebuilt only when the plot's
// device size changes.

import { BarLayer, LITTLE_ENDIAN } from "./barRaster";
import type { Rect } from "./geometry";

interface Surface {
  layer: BarLayer;
  image: ImageData;
  rows: Uint32Array;
  canvas: HTMLCanvasElement;
  ctx: CanvasRenderingContext2D;
}

export interface TraceLayer {
  readonly layer: BarLayer;
  /** Device position of the layer's top left on the target canvas. */
  readonly originX: number;
  readonly originY: number;
  /** Draws what the layer holds onto the target canvas and empties the layer. */
  flush(): void;
}

const surfaces = new WeakMap<object, Surface>();

function surfaceFor(
  key: object,
  width: number,
  height: number,
): Surface | null {
  const old = surfaces.get(key);
  if (old && old.layer.width === width && old.layer.height === height)
    return old;
  if (typeof ImageData === "undefined" || typeof document === "undefined")
    return null;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  const image = new ImageData(width, height);
  const surface: Surface = {
    layer: new BarLayer(width, height),
    image,
    rows: new Uint32Array(image.data.buffer),
    canvas,
    ctx,
  };
  surfaces.set(key, surface);
  return surface;
}

/**
 * The bar layer for drawing into `target` (keyed by its canvas), or null where bars have to be
 * filled by the canvas itself: the plot does not sit on whole device pixels (fractional pixel
 * ratios), or the platform lacks what the layer needs.
 */
export function traceLayer(
  key: object,
  target: CanvasRenderingContext2D,
  plot: Rect,
  dpr: number,
): TraceLayer | null {
  const originX = plot.left * dpr;
  const originY = plot.top * dpr;
  const width = plot.width * dpr;
  const height = plot.height * dpr;
  if (
    !LITTLE_ENDIAN ||
    ![originX, originY, width, height].every(Number.isInteger)
  )
    return null;
  let surface: Surface | null;
  try {
    surface = surfaceFor(key, width, height);
  } catch {
    return null;
  }
  if (!surface) return null;
  const { layer, image, rows, canvas, ctx } = surface;
  return {
    layer,
    originX,
    originY,
    flush() {
      const box = layer.copyTo(rows);
      if (!box) return;
      ctx.putImageData(image, 0, 0, box.x, box.y, box.width, box.height);
      target.save();
      target.setTransform(1, 0, 0, 1, 0, 0);
      target.globalAlpha = 1;
      target.globalCompositeOperation = "source-over";
      target.drawImage(
        canvas,
        box.x,
        box.y,
        box.width,
        box.height,
        originX + box.x,
        originY + box.y,
        box.width,
        box.height,
      );
      target.restore();
      layer.clear();
    },
  };
}
