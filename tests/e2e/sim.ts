// The device simulator (tools/quillon-sim) as a test's device.
import { spawn, type ChildProcess } from "node:child_process";
import { dirname, join } from "node:path";

// Next to the program in the same build: <build>/app/quillon -> <build>/tools/quillon-sim/quillon-sim.
export function simulatorPath(): string {
  if (process.env.QUILLON_SIM) return process.env.QUILLON_SIM;
  return join(
    dirname(dirname(process.env.QUILLON_BIN!)),
    "tools/quillon-sim/quillon-sim",
  );
}

export class Simulator {
  private constructor(
    private readonly child: ChildProcess,
    readonly endpoint: string,
  ) {}

  // Starts it and resolves with the endpoint from its "ready <endpoint>" line.
  static start(args: string[]): Promise<Simulator> {
    const child = spawn(simulatorPath(), args, {
      stdio: ["ignore", "pipe", "inherit"],
    });
    return new Promise((resolve, reject) => {
      let text = "";
      child.once("exit", (code) =>
        reject(new Error(`simulator exited with ${code}: ${text}`)),
      );
      child.stdout!.on("data", (chunk: Buffer) => {
        text += chunk.toString();
        const line = text.split("\n").find((l) => l.startsWith("ready "));
        if (line) {
          child.removeAllListeners("exit");
          resolve(new Simulator(child, line.slice("ready ".length).trim()));
        }
      });
    });
  }

  stop() {
    this.child.kill();
  }
}
