// The receive view under a fast text stream: the simulator sends lines through a
// pseudo-terminal at about 1, 4 and 10 MB/s, and the page shows them with the default
// settings (idle framing, text display, default limits).
//
// Reported per rate: bytes sent and received, the lag from the simulator's last byte to its
// display, the page's main-thread busy share (CPU time of the web process's main thread, and
// the lateness of a 10 ms timer probe), and the memory of the program's processes over time.
// QUILLON_RX_SECONDS sets the streaming time (default 60).
import type { ChildProcess } from "node:child_process";
import { it } from "vitest";
import {
  choosePort,
  preparePage,
  waitForLed,
} from "../../tests/e2e/connectionPage";
import { App } from "../../tests/e2e/harness";
import {
  descendants,
  mainThreadCpu,
  processCpu,
  pssMiB,
  rssMiB,
  startSim,
  type Sim,
} from "./programProcesses";

const SECONDS = Number(process.env.QUILLON_RX_SECONDS ?? 60);

function startTextSim(linesPerSecond: number): Promise<Sim> {
  return startSim([
    "--stream",
    "text",
    "--rate",
    String(linesPerSecond),
    "--duration",
    String(SECONDS + 3),
  ]);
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
  // Only the time of the newest whole line is kept: a piece of the screen's text would hold
  // the whole text it was cut from, and thousands of them distort the memory figures.
  const frame = () => {
    const line = newestRx();
    const text = line ? line.textContent.slice(-160) : "";
    if (text !== last) {
      last = text;
      const all = Array.from(text.matchAll(/t=([\\d.]+)s\\n/g));
      window.__tail.push([Date.now(), all.length ? Number(all[all.length - 1][1]) : null]);
    }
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
  const sim = await startTextSim(linesPerSecond);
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
    const core = procs.filter((p) => p.name === "quillon");
    const coreStart = new Map(
      core.map((p) => [p.pid, [mainThreadCpu(p.pid), processCpu(p.pid)]]),
    );
    const began = Date.now();
    const memory: string[] = [];
    const sampler = setInterval(() => {
      const parts = procs.map((p) => {
        try {
          return `${p.name.replace(/^WebKit(\w{3}).*/, "$1")} ${rssMiB(p.pid).toFixed(0)}/${pssMiB(p.pid).toFixed(0)}`;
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
    const coreCpu = core.map((p) => {
      const [main, all] = coreStart.get(p.pid)!;
      return `main thread ${(((mainThreadCpu(p.pid) - main) / cpuSeconds) * 100).toFixed(0)} %, all threads ${(((processCpu(p.pid) - all) / cpuSeconds) * 100).toFixed(0)} %`;
    });
    clearInterval(sampler);
    await new Promise((r) => setTimeout(r, 3000));

    const page = await app.driver.executeScript<{
      // The newest whole line's time, at each change of the screen's tail: a piece of a frame
      // often ends inside a line, and the line before it is the newest one shown whole.
      tail: Array<[number, number | null]>;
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
    let final: [number, number] | null = null;
    for (const [at, t] of page.tail) {
      if (t === null) continue;
      lags.push(at - (sim.startedAt + t * 1000));
      final = [at, t];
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
    const lastT = final![1];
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
        `  lag from sending a line to showing it (${lags.length} samples: the newest whole line on screen): median ${pick(0.5)} ms, 95 % ${pick(0.95)} ms, max ${sorted[sorted.length - 1]} ms`,
        `  display updates per second, every 10 s: ${Array.from(rates, (r) => (r ?? 0).toFixed(1)).join(", ")}`,
        `  last line shown: t=${lastT} s of ${SECONDS + 3} s, ${endLag} ms after the simulator ended`,
        `  main thread of the web process: ${cpu.map((c) => `${(c * 100).toFixed(0)} %`).join(", ")} of one core; timer-probe lateness ${((page.late / page.span) * 100).toFixed(0)} % of the time`,
        `  the core process: ${coreCpu.join("; ")}`,
        `  memory (RSS/PSS MiB per process) every 10 s: ${memory.join(", ")}`,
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
it(
  "10 MB/s of text lines",
  () => run("10 MB/s", 455000),
  (SECONDS + 120) * 1000,
);
