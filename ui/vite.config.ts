import { defineConfig } from "vitest/config";
import vue from "@vitejs/plugin-vue";
import { fileURLToPath } from "node:url";

const page = (name: string) =>
  fileURLToPath(new URL(`./${name}`, import.meta.url));

export default defineConfig({
  base: "/",
  plugins: [vue()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The web view is recent WebKitGTK; no legacy transforms needed.
    target: "es2022",
    rollupOptions: {
      input: { index: page("index.html"), splash: page("splash.html") },
    },
  },
  test: {
    environment: "happy-dom",
    include: ["src/**/*.test.ts"],
    // Mounting the whole window takes seconds on a loaded two-core machine; this is a ceiling
    // against hangs, not a speed check.
    testTimeout: 30_000,
  },
});
