// Trace geometry for the GPU: each drawn segment becomes a 1.5 px quad of two triangles.

import type { DrawRecord } from "../drawRecord";
import { parseHexColor } from "../format";
import { plotMapping, plotRect, traceSegments } from "../geometry";

/** Floats per vertex: clip-space x, y, then r, g, b, a (24 bytes). */
export const VERTEX_FLOATS = 6;
const HALF_WIDTH = 0.75;

export interface TraceVertices {
  data: Float32Array;
  count: number;
}

/** Vertices of every visible trace, reusing `scratch` when it is large enough. */
export function traceVertices(
  r: DrawRecord,
  scratch?: Float32Array,
): TraceVertices {
  const plot = plotRect(r.width, r.height);
  const map = plotMapping(plot, r.start, r.end, r.min, r.max);
  const lines: Array<{ seg: number[]; rgb: [number, number, number] }> = [];
  let quads = 0;
  for (const trace of r.view?.traces ?? []) {
    const channel = r.summary.channels[trace.channel];
    if (!channel?.visible) continue;
    const rgb = parseHexColor(channel.color) ?? [1, 1, 1];
    for (const seg of traceSegments(trace.points, map, r.start, r.end)) {
      lines.push({ seg, rgb });
      quads += seg.length / 2 - 1;
    }
  }
  const needed = quads * 6 * VERTEX_FLOATS;
  const data =
    scratch && scratch.length >= needed ? scratch : new Float32Array(needed);
  const sx = 2 / Math.max(1, r.width);
  const sy = 2 / Math.max(1, r.height);
  let o = 0;
  const put = (x: number, y: number, rgb: [number, number, number]) => {
    data[o++] = x * sx - 1;
    data[o++] = 1 - y * sy;
    data[o++] = rgb[0];
    data[o++] = rgb[1];
    data[o++] = rgb[2];
    data[o++] = 1;
  };
  for (const { seg, rgb } of lines) {
    for (let i = 0; i + 3 < seg.length; i += 2) {
      const [x0, y0, x1, y1] = [seg[i], seg[i + 1], seg[i + 2], seg[i + 3]];
      const len = Math.hypot(x1 - x0, y1 - y0);
      if (len === 0) continue;
      const nx = (-(y1 - y0) / len) * HALF_WIDTH;
      const ny = ((x1 - x0) / len) * HALF_WIDTH;
      put(x0 + nx, y0 + ny, rgb);
      put(x0 - nx, y0 - ny, rgb);
      put(x1 + nx, y1 + ny, rgb);
      put(x1 + nx, y1 + ny, rgb);
      put(x0 - nx, y0 - ny, rgb);
      put(x1 - nx, y1 - ny, rgb);
    }
  }
  return { data, count: o / VERTEX_FLOATS };
}

/** The plot rectangle in device pixels, inside the canvas. */
export function scissorRect(
  r: DrawRecord,
  canvasWidth: number,
  canvasHeight: number,
): [number, number, number, number] {
  const plot = plotRect(r.width, r.height);
  const x = Math.min(canvasWidth, Math.max(0, Math.round(plot.left * r.dpr)));
  const y = Math.min(canvasHeight, Math.max(0, Math.round(plot.top * r.dpr)));
  const w = Math.max(
    0,
    Math.min(canvasWidth - x, Math.round(plot.width * r.dpr)),
  );
  const h = Math.max(
    0,
    Math.min(canvasHeight - y, Math.round(plot.height * r.dpr)),
  );
  return [x, y, w, h];
}
