// Puts the bar layer onto a canvas. The layer is column-major, so seen as an image it is the plot
// turned on its diagonal: its changed part is put into an off-screen canvas as it stands and
// drawn onto the plot through a transform that swaps x and y, which the canvas does faster than
// a transpose in script. The buffers live as long as the target canvas and are rebuilt only when the plot's
// device size changes.

import { BarLayer, LITTLE_ENDIAN } from "./barRaster";
import type { Rect } from "./geometry";

interface Surface {
  layer: BarLayer;
  image: ImageData;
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
  canvas.width = height;
  canvas.height = width;
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  const layer = new BarLayer(width, height);
  const bytes = new Uint8ClampedArray(layer.pixels.buffer);
  const surface: Surface = {
    layer,
    image: new ImageData(bytes, height, width),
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
  const { layer, image, canvas, ctx } = surface;
  return {
    layer,
    originX,
    originY,
    flush() {
      const box = layer.dirty;
      if (!box) return;
      // In the turned image a plot column is a row.
      ctx.putImageData(image, 0, 0, box.y, box.x, box.height, box.width);
      target.save();
      target.setTransform(0, 1, 1, 0, originX, originY);
      target.globalAlpha = 1;
      target.globalCompositeOperation = "source-over";
      target.imageSmoothingEnabled = false;
      target.drawImage(
        canvas,
        box.y,
        box.x,
        box.height,
        box.width,
        box.y,
        box.x,
        box.height,
        box.width,
      );
      target.restore();
      layer.clear();
    },
  };
}
