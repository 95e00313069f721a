import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { dataDir, removeHome } from "./harness";

describe("crash records of the real program", () => {
  let home: string | undefined;
  afterEach(() => {
    if (home) removeHome(home);
    home = undefined;
  });

  it("appends a record for a fatal signal and still ends by that signal", async () => {
    home = mkdtempSync(join(tmpdir(), "quillon-e2e-"));
    const binary = process.env.QUILLON_BIN;
    if (!binary) throw new Error("QUILLON_BIN is not set");
    // Started directly (no driver), as a user starts it; no core file for the crash we cause.
    const child = spawn("sh", ["-c", 'ulimit -c 0; exec "$0"', binary], {
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: "",
        XDG_CONFIG_HOME: "",
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    const ended = new Promise<NodeJS.Signals | null>((resolve) =>
      child.once("exit", (_code, signal) => resolve(signal)),
    );
    let output = "";
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`the program never got ready:\n${output}`)),
        45_000,
      );
      child.stdout.on("data", (chunk: Buffer) => {
        output += chunk.toString();
        if (output.includes("app_ready: main.show ok")) {
          clearTimeout(timer);
          resolve();
        }
      });
    });
    child.kill("SIGSEGV");
    expect(await ended).toBe("SIGSEGV");

    const record = readFileSync(join(dataDir(home), "logs/crash.log"), "utf8");
    expect(record).toMatch(
      /^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z\] v1\.6\.1 linux-x86_64 thread=main\nfatal signal SIGSEGV \(segmentation fault\)\n\n$/,
    );
    const log = readFileSync(join(dataDir(home), "logs/Quillon.log"), "utf8");
    expect(log).toContain("[quillon_lib][INFO] app_ready: entered\n");
  });
});
