// The program's processes as the drivers measure them: the simulator they stream from, the
// processes below WebKitWebDriver, and their CPU time and memory read from /proc.
import { spawn, type ChildProcess } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { simulatorPath } from "../../tests/e2e/sim";

const CLOCK_TICKS = 100; // USER_HZ on Linux

export interface Sim {
  child: ChildProcess;
  endpoint: string;
  /** Wall time of the simulator's "t=0" (its ready line). */
  startedAt: number;
  exited: Promise<{ at: number; stats: string }>;
}

export function startSim(args: string[]): Promise<Sim> {
  const child = spawn(simulatorPath(), ["--device", "pty", ...args], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stats = "";
  child.stderr!.on("data", (c: Buffer) => (stats += c.toString()));
  const exited = new Promise<{ at: number; stats: string }>((resolve) =>
    child.once("exit", () => resolve({ at: Date.now(), stats: stats.trim() })),
  );
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout!.on("data", (c: Buffer) => {
      out += c.toString();
      const line = out.split("\n").find((l) => l.startsWith("ready "));
      if (line)
        resolve({
          child,
          endpoint: line.slice(6).trim(),
          startedAt: Date.now(),
          exited,
        });
    });
    child.once("error", reject);
  });
}

export interface Proc {
  pid: number;
  name: string;
}

// Processes below `root`, with their command names.
export function descendants(root: number): Proc[] {
  const parents = new Map<number, number>();
  const names = new Map<number, string>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const name = stat.slice(stat.indexOf("(") + 1, close);
      const ppid = Number(stat.slice(close + 2).split(" ")[1]);
      parents.set(Number(entry), ppid);
      names.set(Number(entry), name);
    } catch {
      // gone meanwhile
    }
  }
  const out: Proc[] = [];
  for (const [pid] of parents) {
    for (let p = parents.get(pid); p; p = parents.get(p))
      if (p === root) {
        out.push({ pid, name: names.get(pid) ?? "" });
        break;
      }
  }
  return out;
}

function cpuOf(statPath: string): number {
  const stat = readFileSync(statPath, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
}

/** CPU seconds of a process's main thread. */
export function mainThreadCpu(pid: number): number {
  return cpuOf(`/proc/${pid}/task/${pid}/stat`);
}

/** CPU seconds of a whole process, all its threads. */
export function processCpu(pid: number): number {
  try {
    return cpuOf(`/proc/${pid}/stat`);
  } catch {
    return 0;
  }
}

export function rssMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  return kb / 1024;
}

/** Proportional set size: shared pages split among their users, so a sum does not count twice. */
export function pssMiB(pid: number): number {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0) / 1024;
  } catch {
    return 0;
  }
}

/** The quillon and WebKit processes that WebKitWebDriver started. */
export function programProcesses(driverPid: number): Proc[] {
  return descendants(driverPid).filter((p) => /quillon|WebKit/.test(p.name));
}

export interface ThreadSample {
  tid: number;
  name: string;
  /** Nanoseconds on a CPU, from schedstat. */
  cpuNs: number;
  /** Times the thread was put on a CPU, from schedstat: one per wake. */
  runs: number;
}

/** Every thread of a process with its CPU time and run count so far. */
export function threadSamples(pid: number): ThreadSample[] {
  const out: ThreadSample[] = [];
  let tids: string[];
  try {
    tids = readdirSync(`/proc/${pid}/task`);
  } catch {
    return out;
  }
  for (const tid of tids) {
    try {
      const name = readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
      const [cpu, , runs] = readFileSync(
        `/proc/${pid}/task/${tid}/schedstat`,
        "utf8",
      )
        .trim()
        .split(" ")
        .map(Number);
      out.push({ tid: Number(tid), name, cpuNs: cpu, runs });
    } catch {
      // ended meanwhile
    }
  }
  return out;
}

/**
 * Per thread of each process between two samplings: wakes per second and CPU share, busiest
 * first; threads that neither woke nor ran are left out.
 */
export function threadActivity(
  procs: Proc[],
  before: Map<number, ThreadSample[]>,
  seconds: number,
): string[] {
  const lines: string[] = [];
  for (const p of procs) {
    const earlier = new Map((before.get(p.pid) ?? []).map((t) => [t.tid, t]));
    const rows = threadSamples(p.pid)
      .map((t) => {
        const b = earlier.get(t.tid) ?? { cpuNs: 0, runs: 0 };
        return {
          name: t.name,
          wakes: (t.runs - b.runs) / seconds,
          cpu: ((t.cpuNs - b.cpuNs) / 1e9 / seconds) * 100,
        };
      })
      .filter((r) => r.wakes > 0 || r.cpu > 0)
      .sort((a, b) => b.cpu - a.cpu);
    const total = rows.reduce((s, r) => s + r.cpu, 0);
    lines.push(
      `  ${p.name} ${total.toFixed(2)} %: ` +
        rows
          .map((r) => `${r.name} ${r.wakes.toFixed(2)}/s ${r.cpu.toFixed(2)} %`)
          .join(", "),
    );
  }
  return lines;
}
