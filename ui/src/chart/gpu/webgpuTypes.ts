// The small part of WebGPU the trace drawer uses. TypeScript's DOM library does not declare
// WebGPU, and these few shapes do not warrant a dependency.

export interface GpuTextureView {
  readonly __brand?: "GpuTextureView";
}

export interface GpuCanvasContext {
  configure(config: {
    device: GpuDevice;
    format: string;
    alphaMode: "premultiplied" | "opaque";
  }): void;
  unconfigure(): void;
  getCurrentTexture(): { createView(): GpuTextureView };
}

export interface GpuBuffer {
  readonly size: number;
  destroy(): void;
}

export interface GpuRenderPass {
  setPipeline(pipeline: GpuPipeline): void;
  setVertexBuffer(
    slot: number,
    buffer: GpuBuffer,
    offset?: number,
    size?: number,
  ): void;
  setScissorRect(x: number, y: number, width: number, height: number): void;
  draw(vertexCount: number): void;
  end(): void;
}

export interface GpuCommandEncoder {
  beginRenderPass(descriptor: {
    colorAttachments: Array<{
      view: GpuTextureView;
      clearValue: { r: number; g: number; b: number; a: number };
      loadOp: "clear";
      storeOp: "store";
    }>;
  }): GpuRenderPass;
  finish(): unknown;
}

export interface GpuPipeline {
  readonly __brand?: "GpuPipeline";
}

export interface GpuShaderModule {
  readonly __brand?: "GpuShaderModule";
}

export interface GpuDevice extends EventTarget {
  readonly lost: Promise<{ reason?: string; message?: string }>;
  readonly queue: {
    writeBuffer(
      buffer: GpuBuffer,
      offset: number,
      data: Float32Array,
      dataOffset?: number,
      size?: number,
    ): void;
    submit(commands: unknown[]): void;
  };
  createShaderModule(descriptor: { code: string }): GpuShaderModule;
  createRenderPipeline(descriptor: {
    layout: "auto";
    vertex: {
      module: GpuShaderModule;
      entryPoint: string;
      buffers: Array<{
        arrayStride: number;
        attributes: Array<{
          shaderLocation: number;
          offset: number;
          format: string;
        }>;
      }>;
    };
    fragment: {
      module: GpuShaderModule;
      entryPoint: string;
      targets: Array<{ format: string }>;
    };
    primitive: { topology: "triangle-list" };
  }): GpuPipeline;
  createBuffer(descriptor: { size: number; usage: number }): GpuBuffer;
  createCommandEncoder(): GpuCommandEncoder;
  destroy(): void;
}

export interface GpuAdapter {
  requestDevice(): Promise<GpuDevice>;
}

export interface Gpu {
  requestAdapter(): Promise<GpuAdapter | null>;
  getPreferredCanvasFormat(): string;
}

export const BUFFER_USAGE_COPY_DST = 0x0008;
export const BUFFER_USAGE_VERTEX = 0x0020;

/** The platform's WebGPU entry point, or null when the web view offers none. */
export function platformGpu(): Gpu | null {
  if (typeof navigator === "undefined") return null;
  const gpu = (navigator as Navigator & { gpu?: Gpu }).gpu;
  return gpu && typeof gpu.requestAdapter === "function" ? gpu : null;
}
