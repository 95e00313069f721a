// A pseudo-terminal the test holds, standing in for a device on a serial port.
import { spawn, type ChildProcess } from "node:child_process";
import { fileURLToPath } from "node:url";

export class PtyPeer {
  private lines: string[] = [];
  private waiters: Array<() => void> = [];
  private received = Buffer.alloc(0);
  private arrivals: Array<{ at: number; bytes: Buffer }> = [];

  private constructor(
    private readonly child: ChildProcess,
    readonly path: string,
  ) {}

  static async open(): Promise<PtyPeer> {
    const script = fileURLToPath(
      new URL("./fixtures/pty_peer.py", import.meta.url),
    );
    const child = spawn("python3", [script], {
      stdio: ["pipe", "pipe", "inherit"],
    });
    let pending = "";
    let peer: PtyPeer | undefined;
    const path = await new Promise<string>((resolve, reject) => {
      child.once("exit", (code) =>
        reject(new Error(`pty peer exited with ${code}`)),
      );
      child.stdout!.on("data", (chunk: Buffer) => {
        pending += chunk.toString();
        const parts = pending.split("\n");
        pending = parts.pop() ?? "";
        for (const line of parts) {
          if (!peer) {
            peer = new PtyPeer(child, line.trim());
            resolve(peer.path);
          } else {
            peer.take(line);
          }
        }
      });
    });
    return peer ?? Promise.reject(new Error(`no peer for ${path}`));
  }

  private take(line: string) {
    if (line.startsWith("rx ")) {
      const bytes = Buffer.from(line.slice(3), "hex");
      this.received = Buffer.concat([this.received, bytes]);
      this.arrivals.push({ at: Date.now(), bytes });
    }
    this.lines.push(line);
    for (const wake of this.waiters.splice(0)) wake();
  }

  // Sends bytes as the device.
  send(bytes: Uint8Array | string) {
    this.child.stdin!.write(`tx ${Buffer.from(bytes).toString("hex")}\n`);
  }

  // Closes the device end: the program sees the device fail, as when a cable is pulled.
  async hangup() {
    this.child.stdin!.write("hangup\n");
    await this.until(() => this.lines.includes("closed"));
  }

  // Each read from the program with the time (Date.now) it reached the test.
  get reads(): ReadonlyArray<{ at: number; bytes: Buffer }> {
    return this.arrivals;
  }

  // Resolves once at least `count` bytes came from the program; returns them all.
  async receive(count: number, timeoutMs = 10_000): Promise<Buffer> {
    await this.until(() => this.received.length >= count, timeoutMs);
    return this.received;
  }

  private async until(done: () => boolean, timeoutMs = 10_000) {
    const deadline = Date.now() + timeoutMs;
    while (!done()) {
      const left = deadline - Date.now();
      if (left <= 0)
        throw new Error(
          `pty peer: timed out; lines: ${this.lines.join(" | ")}`,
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

  close() {
    this.child.kill();
  }
}
