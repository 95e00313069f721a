import { defineConfig } from "vitest/config";

// Benchmark drivers of the real program; run by scripts/bench, never by the tests.
export default defineConfig({
  test: {
    include: ["**/*.drive.ts"],
    fileParallelism: false,
    testTimeout: 300_000,
    hookTimeout: 60_000,
  },
});
