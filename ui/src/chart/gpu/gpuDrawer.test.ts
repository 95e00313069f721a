import { afterEach, describe, expect, it, vi } from "vitest";
import { createGpuDrawer } from "./gpuDrawer";

describe("GPU drawer creation", () => {
  afterEach(() => {
    Reflect.deleteProperty(navigator, "gpu");
    vi.restoreAllMocks();
  });

  const canvas = () => document.createElement("canvas");

  it("gives nothing when the web view has no WebGPU", async () => {
    expect(await createGpuDrawer(canvas(), () => {})).toBeNull();
  });

  it.each([
    ["no adapter", { requestAdapter: async () => null }],
    [
      "a failing adapter request",
      { requestAdapter: async () => Promise.reject(new Error("denied")) },
    ],
  ])("gives nothing for %s", async (_name, gpu) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    Object.defineProperty(navigator, "gpu", {
      configurable: true,
      value: { ...gpu, getPreferredCanvasFormat: () => "bgra8unorm" },
    });
    expect(await createGpuDrawer(canvas(), () => {})).toBeNull();
  });
});
