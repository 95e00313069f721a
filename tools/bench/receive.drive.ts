// The receive view under a fast text stream: the simulator sends lines through a
// pseudo-terminal at about 1 MB/s and 4 MB/s, and the page shows them with the default
// settings (idle framing, text display, default limits).
//
// Reported per rate: bytes sent and received, the lag from the simulator's last byte to its
// display, the page's main-thread busy share (CPU time of the web process's main thread, and
// the lateness of a 10 ms timer probe), and the memory of the program's processes over time.
// QUILLON_RX_SECONDS sets the streaming time (default 60).
import { spawn, type ChildProcess } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { it } from "vitest";
import {
  choosePort,
  preparePage,
  waitForLed,
} from "../../tests/e2e/connectionPage";
import { App } from "../../tests/e2e/harness";
import { simulatorPath } from "../../tests/e2e/sim";

const SECONDS = Number(process.env.QUILLON_RX_SECONDS ?? 60);
const CLOCK_TICKS = 100; // USER_HZ on Linux

interface Sim {
  child: ChildProcess;
  endpoint: string;
  /** Wall time of the simulator's "t=0" (its ready line). */
  startedAt: number;
  exited: Promise<{ at: number; stats: string }>;
}

function startSim(linesPerSecond: number): Promise<Sim> {
  const child = spawn(
    simulatorPath(),
    [
      "--device",
      "pty",
      "--stream",
      "text",
      "--rate",
      String(linesPerSecond),
      "--duration",
      String(SECONDS + 3),
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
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

// Processes below `root`, with their command names.
function descendants(root: number): Array<{ pid: number; name: string }> {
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
  const out: Array<{ pid: number; name: string }> = [];
  for (const [pid] of parents) {
    for (let p = parents.get(pid); p; p = parents.get(p))
      if (p === root) {
        out.push({ pid, name: names.get(pid) ?? "" });
        break;
      }
  }
  return out;
}

// CPU seconds of a process's main thread.
function mainThreadCpu(pid: number): number {
  const stat = readFileSync(`/proc/${pid}/task/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
}

function rssMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  return kb / 1024;
}

// Records, in the page, each change of the newest text on screen and the lateness of a 10 ms
// timer; both are read back after the run.
const PROBES = `
  const area = document.getElementById("receiveArea");
  window.__tail = [];
  window.__late = 0;
  let last = "";
  // The newest received text on screen (system lines, such as the final error, are skipped).
  const newestRx = () => {
    for (let block = area.lastElementChild; block; block = block.previousElementSibling)
      for (let line = block.lastElementChild; line; line = line.previousElementSibling)
        if (line.dataset.role === "rx") return line;
    return null;
  };
  const frame = () => {
    const line = newestRx();
    const text = line ? line.textContent.slice(-64) : "";
    if (text !== last) { last = text; window.__tail.push([Date.now(), text]); }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  let due = performance.now() + 10;
  const probe = () => {
    const now = performance.now();
    window.__late += Math.max(0, now - due);
    due = now + 10;
    setTimeout(probe, 10);
  };
  setTimeout(probe, 10);
  window.__probeStart = performance.now();`;

async function run(label: string, linesPerSecond: number): Promise<void> {
  const sim = await startSim(linesPerSecond);
  const app = await App.start();
  try {
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app, [{ path: sim.endpoint }]);
    // The wire recorder of the page helpers would hold every event; only listing needs it.
    await app.driver.executeScript("window.__wire = { push() {} }");
    await choosePort(app, sim.endpoint);
    const driverPid = (app as unknown as { process: ChildProcess }).process
      .pid!;
    await app.driver.executeScript(PROBES);
    await app.driver.executeScript(
      'document.getElementById("connectBtn").click()',
    );
    await waitForLed(app, true);

    const procs = descendants(driverPid).filter((p) =>
      /quillon|WebKit/.test(p.name),
    );
    const web = procs.filter((p) => p.name.startsWith("WebKitWebProc"));
    const cpuStart = new Map(web.map((p) => [p.pid, mainThreadCpu(p.pid)]));
    const began = Date.now();
    const memory: string[] = [];
    const sampler = setInterval(() => {
      const parts = procs.map((p) => {
        try {
          return `${p.name.replace(/^WebKit(\w{3}).*/, "$1")} ${rssMiB(p.pid).toFixed(0)}`;
        } catch {
          return `${p.name} gone`;
        }
      });
      memory.push(
        `${Math.round((Date.now() - began) / 1000)}s [${parts.join(" ")}]`,
      );
    }, 10_000);

    const { at: lastByteAt, stats } = await sim.exited;
    const cpuSeconds = (Date.now() - began) / 1000;
    const cpu = web.map(
      (p) => (mainThreadCpu(p.pid) - cpuStart.get(p.pid)!) / cpuSeconds,
    );
    clearInterval(sampler);
    await new Promise((r) => setTimeout(r, 3000));

    const page = await app.driver.executeScript<{
      tail: Array<[number, string]>;
      late: number;
      span: number;
      rx: string;
    }>(
      `return { tail: window.__tail, late: window.__late, span: performance.now() - window.__probeStart,
                rx: document.getElementById("sbRxBytes").textContent };`,
    );
    // Every simulator line carries its own time since start, so each change of the newest text
    // on screen gives the lag between sending that line and showing it.
    const lags: number[] = [];
    let final: [number, string] | null = null;
    for (const [at, tail] of page.tail) {
      const t = /t=([\d.]+)s\n$/.exec(tail);
      if (!t) continue;
      lags.push(at - (sim.startedAt + Number(t[1]) * 1000));
      final = [at, tail];
    }
    const sorted = [...lags].sort((a, b) => a - b);
    // Display updates per second, in 10 s steps from the open.
    const rates: number[] = [];
    for (const [at] of page.tail) {
      const step = Math.floor((at - began) / 10_000);
      if (step >= 0) rates[step] = (rates[step] ?? 0) + 0.1;
    }
    const pick = (q: number) =>
      sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    const lastT = Number(/t=([\d.]+)s\n$/.exec(final![1])![1]);
    const endLag = final![0] - lastByteAt;
    const rss = procs.map((p) => {
      try {
        return `${p.name} ${rssMiB(p.pid).toFixed(0)}`;
      } catch {
        return `${p.name} gone`;
      }
    });
    const sent = Number(/sent (\d+)/.exec(stats)?.[1] ?? 0);
    // Bytes the simulator dropped were offered while nobody had the port open yet.
    const offered = sent + Number(/dropped (\d+)/.exec(stats)?.[1] ?? 0);
    console.log(
      [
        `== ${label}: ${linesPerSecond} lines/s for ${SECONDS + 3} s (${stats})`,
        `  offered ${(offered / (SECONDS + 3) / 1e6).toFixed(2)} MB/s; sent after the open ${sent} bytes; counted by the page ${page.rx} bytes`,
        `  lag from sending a line to showing it (${lags.length} samples: newest text ending a line): median ${pick(0.5)} ms, 95 % ${pick(0.95)} ms, max ${sorted[sorted.length - 1]} ms`,
        `  display updates per second, every 10 s: ${Array.from(rates, (r) => (r ?? 0).toFixed(1)).join(", ")}`,
        `  last line shown: t=${lastT} s of ${SECONDS + 3} s, ${endLag} ms after the simulator ended`,
        `  main thread of the web process: ${cpu.map((c) => `${(c * 100).toFixed(0)} %`).join(", ")} of one core; timer-probe lateness ${((page.late / page.span) * 100).toFixed(0)} % of the time`,
        `  memory (RSS MiB per process) every 10 s: ${memory.join(", ")}`,
        `  memory at the end: ${rss.join(", ")}`,
      ].join("\n"),
    );
  } finally {
    sim.child.kill();
    await app.stop();
  }
}

it("1 MB/s of text lines", () => run("1 MB/s", 48000), (SECONDS + 120) * 1000);
it("4 MB/s of text lines", () => run("4 MB/s", 185000), (SECONDS + 120) * 1000);
