import { defineConfig } from "vitest/config";

// One program at a time: each test file starts its own instance under the shared display.
export default defineConfig({
  test: {
    include: ["**/*.e2e.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    reporters: ["default"],
  },
});
