// Cold start: process start to "app_ready: main.show ok", with a fresh profile each time.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { it } from "vitest";

function startOnce(binary: string): Promise<number> {
  const home = mkdtempSync(join(tmpdir(), "quillon-bench-"));
  const began = performance.now();
  const child = spawn(binary, [], {
    env: { ...process.env, HOME: home },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let text = "";
    const early = (code: number | null) =>
      reject(new Error(`exited with ${code} before showing:\n${text}`));
    child.once("exit", early);
    child.stdout.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("app_ready: main.show ok")) {
        const ms = performance.now() - began;
        child.off("exit", early);
        child.kill("SIGTERM");
        child.once("exit", () => {
          rmSync(home, { recursive: true, force: true });
          resolve(ms);
        });
      }
    });
  });
}

it("cold start to main window shown", async () => {
  const binary = process.env.QUILLON_BIN!;
  await startOnce(binary); // warm the page cache once
  const times: number[] = [];
  for (let i = 0; i < 7; i++) times.push(await startOnce(binary));
  times.sort((a, b) => a - b);
  console.log(
    `cold start to main shown: median ${times[3].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times[6].toFixed(0)} ms`,
  );
});
