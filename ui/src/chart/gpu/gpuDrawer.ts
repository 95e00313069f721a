// The GPU trace drawer: traces only, on a transparent canvas above the two-dimensional one.

import { sizeCanvas } from "../canvasSize";
import type { DrawRecord } from "../drawRecord";
import { scissorRect, traceVertices, VERTEX_FLOATS } from "./quads";
import {
  BUFFER_USAGE_COPY_DST,
  BUFFER_USAGE_VERTEX,
  platformGpu,
  type GpuBuffer,
  type GpuCanvasContext,
} from "./webgpuTypes";

export interface GpuDrawer {
  draw(record: DrawRecord): void;
  dispose(): void;
}

const SHADER = `
struct Out { @builtin(position) pos: vec4f, @location(0) color: vec4f };
@vertex fn vs(@location(0) pos: vec2f, @location(1) color: vec4f) -> Out {
  var o: Out;
  o.pos = vec4f(pos, 0.0, 1.0);
  o.color = color;
  return o;
}
@fragment fn fs(@location(0) color: vec4f) -> @location(0) vec4f {
  return vec4f(color.rgb * color.a, color.a);
}`;

/** Null when the platform has no adapter, device or "webgpu" context, or setting up fails. */
export async function createGpuDrawer(
  canvas: HTMLCanvasElement,
  onLost: () => void,
): Promise<GpuDrawer | null> {
  const gpu = platformGpu();
  if (!gpu) return null;
  try {
    const adapter = await gpu.requestAdapter();
    if (!adapter) return null;
    const device = await adapter.requestDevice();
    const context = canvas.getContext(
      "webgpu",
    ) as unknown as GpuCanvasContext | null;
    if (!context) {
      device.destroy();
      return null;
    }
    const format = gpu.getPreferredCanvasFormat();
    context.configure({ device, format, alphaMode: "premultiplied" });
    const module = device.createShaderModule({ code: SHADER });
    const pipeline = device.createRenderPipeline({
      layout: "auto",
      vertex: {
        module,
        entryPoint: "vs",
        buffers: [
          {
            arrayStride: VERTEX_FLOATS * 4,
            attributes: [
              { shaderLocation: 0, offset: 0, format: "float32x2" },
              { shaderLocation: 1, offset: 8, format: "float32x4" },
            ],
          },
        ],
      },
      fragment: { module, entryPoint: "fs", targets: [{ format }] },
      primitive: { topology: "triangle-list" },
    });

    let alive = true;
    let buffer: GpuBuffer | null = null;
    let scratch: Float32Array | undefined;
    const lost = () => {
      if (alive) onLost();
    };
    void device.lost.then(lost);
    device.addEventListener("uncapturederror", lost);

    return {
      draw(r: DrawRecord): void {
        if (!alive) return;
        sizeCanvas(canvas, r.width, r.height, r.dpr);
        const { data, count } = traceVertices(r, scratch);
        scratch = data;
        const bytes = count * VERTEX_FLOATS * 4;
        if (bytes > 0 && (!buffer || buffer.size < bytes)) {
          const size = Math.max(bytes, (buffer?.size ?? 0) * 2);
          buffer?.destroy();
          buffer = device.createBuffer({
            size,
            usage: BUFFER_USAGE_VERTEX | BUFFER_USAGE_COPY_DST,
          });
        }
        if (buffer && bytes > 0)
          device.queue.writeBuffer(buffer, 0, data, 0, count * VERTEX_FLOATS);
        const encoder = device.createCommandEncoder();
        const pass = encoder.beginRenderPass({
          colorAttachments: [
            {
              view: context.getCurrentTexture().createView(),
              clearValue: { r: 0, g: 0, b: 0, a: 0 },
              loadOp: "clear",
              storeOp: "store",
            },
          ],
        });
        const [x, y, w, h] = scissorRect(r, canvas.width, canvas.height);
        if (buffer && count > 0 && w > 0 && h > 0) {
          pass.setPipeline(pipeline);
          pass.setScissorRect(x, y, w, h);
          pass.setVertexBuffer(0, buffer, 0, bytes);
          pass.draw(count);
        }
        pass.end();
        device.queue.submit([encoder.finish()]);
      },
      dispose(): void {
        if (!alive) return;
        alive = false;
        device.removeEventListener("uncapturederror", lost);
        buffer?.destroy();
        context.unconfigure();
        device.destroy();
      },
    };
  } catch (e) {
    console.warn("[chart] GPU drawer unavailable:", e);
    return null;
  }
}
