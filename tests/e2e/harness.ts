// Starts the real program through WebKitWebDriver and talks to its page.
//
// Needs DISPLAY (scripts/test starts Xvfb) and QUILLON_BIN, the program to drive. Every instance
// gets a fresh HOME, so local storage and records start empty unless a test puts them there.
import { spawn, type ChildProcess } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { expect } from "vitest";

export type Envelope =
  | { ok: true; value: unknown }
  | { ok: false; error: { code: string; params: { detail: string } } }
  | { ok: false; invalid: string };

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() =>
        typeof address === "object" && address
          ? resolve(address.port)
          : reject(new Error("no port")),
      );
    });
  });
}

async function waitForDriver(
  port: number,
  driverLog: () => string,
): Promise<void> {
  for (let i = 0; i < 200; i++) {
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not start:\n${driverLog()}`);
}

/** The program's per-user data folder inside a test HOME. */
export const dataDir = (home: string) =>
  join(home, ".local/share/com.quillon.app");

const programVersion: string = JSON.parse(
  readFileSync(new URL("../../ui/package.json", import.meta.url), "utf8"),
).version;

// A user who has been through the welcome and has seen this version's release notes.
function seedReturningUser(home: string): void {
  const config = join(dataDir(home), "config");
  const record = join(config, "settings.json");
  if (existsSync(record)) return;
  mkdirSync(config, { recursive: true });
  writeFileSync(
    record,
    JSON.stringify({
      "serial.welcome.completed.v1": "done",
      "serial.lastVersion": programVersion,
    }),
  );
}

export interface StartOptions {
  home?: string;
  env?: Record<string, string>;
  firstRun?: boolean;
  /** Another build of the program than QUILLON_BIN (the packaged one). */
  binary?: string;
}

export class App {
  private lines: string[] = [];
  private waiters: Array<() => void> = [];

  private constructor(
    readonly driver: WebDriver,
    private readonly process: ChildProcess,
    readonly home: string,
  ) {}

  static async start(options: StartOptions = {}): Promise<App> {
    const binary = options.binary ?? process.env.QUILLON_BIN;
    if (!binary) throw new Error("QUILLON_BIN is not set");
    const home = options.home ?? mkdtempSync(join(tmpdir(), "quillon-e2e-"));
    if (!options.firstRun) seedReturningUser(home);
    const port = await freePort();
    const child = spawn("WebKitWebDriver", [`--port=${port}`], {
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: "",
        XDG_CONFIG_HOME: "",
        ...options.env,
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    const app = new App(undefined as unknown as WebDriver, child, home);
    const collect = (chunk: Buffer) => {
      output += chunk.toString();
      const parts = output.split("\n");
      output = parts.pop() ?? "";
      app.lines.push(...parts);
      for (const wake of app.waiters.splice(0)) wake();
    };
    child.stdout?.on("data", collect);
    child.stderr?.on("data", collect);
    await waitForDriver(port, () => app.lines.join("\n"));

    const caps = new Capabilities({
      // QUILLON_ARGS: extra program options, for benchmarks that compare settings.
      "webkitgtk:browserOptions": {
        binary,
        args: [
          "--automation",
          ...(process.env.QUILLON_ARGS ?? "").split(" ").filter(Boolean),
        ],
      },
    });
    const driver = WebDriver.createSession(
      new Executor(new HttpClient(`http://127.0.0.1:${port}`)),
      caps,
    );
    await driver.getSession();
    await driver.manage().setTimeouts({ script: 300_000 });
    (app as { driver: WebDriver }).driver = driver;
    return app;
  }

  // The program's process id.
  get pid(): number {
    return this.process.pid!;
  }

  // Lines the program wrote to standard output so far.
  get log(): readonly string[] {
    return this.lines;
  }

  // Resolves with the first log line containing `text`, waiting for it when needed.
  async waitForLog(text: string, timeoutMs = 15_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = this.lines.find((l) => l.includes(text));
      if (found) return found;
      const left = deadline - Date.now();
      if (left <= 0)
        throw new Error(
          `log line "${text}" never came:\n${this.lines.join("\n")}`,
        );
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }

  // Calls a core command from the page, as the interface does.
  async invoke(cmd: string, args?: unknown): Promise<Envelope> {
    const text = await this.driver.executeAsyncScript<string>(
      `const done = arguments[arguments.length - 1];
       window.__quillon.invoke(arguments[0], arguments[1]).then(
         (r) => done(JSON.stringify(r)), (e) => done(JSON.stringify({ rejected: String(e) })));`,
      cmd,
      args ?? {},
    );
    return JSON.parse(text) as Envelope;
  }

  // Posts a raw message text to the core, bypassing the envelope the bridge builds.
  async postRaw(text: unknown): Promise<unknown> {
    const reply = await this.driver.executeAsyncScript<string>(
      `const done = arguments[arguments.length - 1];
       window.webkit.messageHandlers.quillon.postMessage(arguments[0]).then(
         (r) => done(JSON.stringify({ reply: r })), (e) => done(JSON.stringify({ rejected: String(e) })));`,
      text,
    );
    return JSON.parse(reply);
  }

  // Resolves once the page's app element is mounted and the bridge answers, e.g. after a start
  // or a reload.
  async waitForPage(timeoutMs = 30_000): Promise<void> {
    await this.driver.wait(
      async () =>
        this.driver.executeScript<boolean>(
          `return !!window.__quillon && !!document.querySelector("#vue-root .main-shell")`,
        ),
      timeoutMs,
      "the page never mounted",
    );
  }

  // Runs `script`, reloads the page and resolves once the new page is mounted. The old page is
  // marked first, so its elements are never taken for the new page's while the reload starts.
  async reload(script = ""): Promise<void> {
    await this.driver.executeScript(
      `window.__quillonOldPage = true; ${script}; location.reload();`,
    );
    await this.driver.wait(
      async () =>
        this.driver
          .executeScript<boolean>(
            `return !window.__quillonOldPage && document.readyState === "complete" &&
               !!window.__quillon && !!document.querySelector("#vue-root .main-shell")`,
          )
          .catch(() => false),
      30_000,
      "the reloaded page never mounted",
    );
  }

  // `keepHome` leaves the home folder for a restart of the program on the same records.
  async stop(options: { keepHome?: boolean } = {}): Promise<void> {
    try {
      await this.driver.quit();
    } catch {
      // closing the main window ends the program, which the driver may report as an error
    }
    this.process.kill("SIGTERM");
    await new Promise((r) =>
      this.process.exitCode !== null ? r(null) : this.process.once("exit", r),
    );
    // Keeps what the program and the driver printed, for reading after a failed run.
    const folder = process.env.QUILLON_E2E_LOGS;
    if (folder) {
      mkdirSync(folder, { recursive: true });
      const file = expect.getState().testPath?.split("/").pop() ?? "app";
      writeFileSync(
        join(folder, `${file}-${Date.now()}.log`),
        this.lines.join("\n") + "\n",
      );
    }
    if (!options.keepHome) removeHome(this.home);
  }
}

// The web view's helper processes can still be writing their storage for a moment after the
// program is gone; a folder that refuses to go is left behind with a warning, never a failure.
export function removeHome(home: string): void {
  try {
    rmSync(home, {
      recursive: true,
      force: true,
      maxRetries: 20,
      retryDelay: 100,
    });
  } catch (err) {
    console.warn(`could not remove ${home}: ${String(err)}`);
  }
}

// The open configuration the tests use: 8N1 without flow control at `baudRate`.
export function lineConfig(baudRate: number) {
  return {
    baudRate,
    dataBits: 8,
    stopBits: 1,
    parity: "none",
    rtscts: false,
    xonxoff: false,
  };
}
