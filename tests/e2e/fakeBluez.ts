// The fake Bluetooth service (tools/fake-bluez) as a test's peripherals: its own message bus,
// whose address the program gets as DBUS_SYSTEM_BUS_ADDRESS, and one command a line on its input.
// Stop it only after the program: the driven session breaks when its system bus goes away.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const tool = join(
  dirname(fileURLToPath(import.meta.url)),
  "../../tools/fake-bluez/fake-bluez",
);

export class FakeBluez {
  private pending = "";
  private lines: string[] = [];
  private waiters: Array<() => void> = [];

  private constructor(
    private readonly child: ChildProcess,
    private readonly folder: string,
  ) {
    child.stdout!.on("data", (chunk: Buffer) => {
      this.pending += chunk.toString();
      const parts = this.pending.split("\n");
      this.pending = parts.pop() ?? "";
      this.lines.push(...parts);
      for (const wake of this.waiters.splice(0)) wake();
    });
  }

  address = "";

  // Starts it with `scenario` and resolves once its bus and service are up.
  static async start(scenario: unknown): Promise<FakeBluez> {
    const folder = mkdtempSync(join(tmpdir(), "quillon-ble-"));
    const file = join(folder, "scenario.json");
    writeFileSync(file, JSON.stringify(scenario));
    const child = spawn(tool, [file], { stdio: ["pipe", "pipe", "inherit"] });
    const fake = new FakeBluez(child, folder);
    const ready = await fake.nextLine();
    if (!ready.startsWith("ready "))
      throw new Error(`fake-bluez said: ${ready}`);
    fake.address = ready.slice("ready ".length);
    return fake;
  }

  // Sends one command and resolves with its answer.
  async command(text: string): Promise<string> {
    this.child.stdin!.write(text + "\n");
    return this.nextLine();
  }

  private async nextLine(): Promise<string> {
    const deadline = Date.now() + 30_000;
    while (this.lines.length === 0) {
      if (this.child.exitCode !== null || Date.now() > deadline)
        throw new Error("fake-bluez did not answer");
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, 1000);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    return this.lines.shift()!;
  }

  async stop(): Promise<void> {
    if (this.child.exitCode === null) {
      const exited = new Promise((r) => this.child.once("exit", r));
      this.child.stdin!.end();
      await exited;
    }
    rmSync(this.folder, { recursive: true, force: true });
  }
}
