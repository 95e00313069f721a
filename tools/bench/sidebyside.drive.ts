// The case compared with other serial terminals on the same machine: 20 MiB of text lines as one
// burst through a pseudo-terminal, then a steady 1 MiB/s, both shown by the receive view with the
// default settings.
//
// Reported: for the burst, the intake rate (bytes over the time from the open to the simulator's
// end; the pty applies back-pressure, so the simulator writes no faster than the program reads)
// and when the last line appeared; for the steady stream, the CPU share of the whole program
// (all its processes and threads) and its memory (PSS summed over its processes).
// QUILLON_SBS_SECONDS sets the steady streaming time (default 30).
import type { ChildProcess } from "node:child_process";
import { it } from "vitest";
import {
  choosePort,
  preparePage,
  waitForLed,
} from "../../tests/e2e/connectionPage";
import { App } from "../../tests/e2e/harness";
import {
  processCpu,
  programProcesses,
  pssMiB,
  startSim,
  type Sim,
} from "./programProcesses";

const SECONDS = Number(process.env.QUILLON_SBS_SECONDS ?? 30);
const BURST_BYTES = 20 * 1024 * 1024;
// "line N t=S.SSSs\n" is about 22 bytes at these indices.
const STEADY_LINES_PER_SECOND = Math.round((1024 * 1024) / 22);

// Records, in the page, the time of each change of the newest received line on screen (only the
// time: a piece of the screen's text would hold the whole text it was cut from, and thousands of
// them would count in the memory figures).
const TAIL_PROBE = `
  const area = document.getElementById("receiveArea");
  window.__tail = [];
  let last = "";
  const newestRx = () => {
    for (let block = area.lastElementChild; block; block = block.previousElementSibling)
      for (let line = block.lastElementChild; line; line = line.previousElementSibling)
        if (line.dataset.role === "rx") return line;
    return null;
  };
  const frame = () => {
    const line = newestRx();
    const text = line ? line.textContent.slice(-64) : "";
    if (text !== last) { last = text; window.__tail.push([Date.now()]); }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);`;

async function connected(app: App, sim: Sim): Promise<number> {
  await app.waitForLog("app_ready: main.show ok");
  await preparePage(app, [{ path: sim.endpoint }]);
  await app.driver.executeScript("window.__wire = { push() {} }");
  await choosePort(app, sim.endpoint);
  await app.driver.executeScript(TAIL_PROBE);
  const clicked = Date.now();
  await app.driver.executeScript(
    'document.getElementById("connectBtn").click()',
  );
  await waitForLed(app, true);
  return clicked;
}

function driverPid(app: App): number {
  return (app as unknown as { process: ChildProcess }).process.pid!;
}

async function tail(app: App): Promise<Array<[number]>> {
  return app.driver.executeScript<Array<[number]>>("return window.__tail");
}

async function burst(): Promise<void> {
  const sim = await startSim([
    "--stream",
    "text",
    "--rate",
    "0",
    "--max-bytes",
    String(BURST_BYTES),
  ]);
  const app = await App.start();
  try {
    const opened = await connected(app, sim);
    const { at: endedAt, stats } = await sim.exited;
    // The last line is on screen once the newest text stops changing for a while.
    let shown: Array<[number]> = [];
    for (let quiet = 0; quiet < 3;) {
      await new Promise((r) => setTimeout(r, 1000));
      const now = await tail(app);
      quiet = now.length === shown.length ? quiet + 1 : 0;
      shown = now;
    }
    const lastAt = shown.at(-1)![0];
    const rx = await app.driver.executeScript<string>(
      'return document.getElementById("sbRxBytes").textContent',
    );
    const sent = Number(/sent (\d+)/.exec(stats)?.[1] ?? 0);
    const mib = sent / 1024 / 1024;
    console.log(
      [
        `== burst: ${mib.toFixed(1)} MiB of text lines (${stats}); counted by the page ${rx} bytes`,
        `  taken in at ${(mib / ((endedAt - opened) / 1000)).toFixed(1)} MiB/s (open to the simulator's end, ${endedAt - opened} ms)`,
        `  last line shown ${((lastAt - endedAt) / 1000).toFixed(2)} s after the simulator ended, ${((lastAt - opened) / 1000).toFixed(2)} s after the open`,
      ].join("\n"),
    );
  } finally {
    sim.child.kill();
    await app.stop();
  }
}

async function steady(): Promise<void> {
  const sim = await startSim([
    "--stream",
    "text",
    "--rate",
    String(STEADY_LINES_PER_SECOND),
    "--duration",
    String(SECONDS + 5),
  ]);
  const app = await App.start();
  try {
    await connected(app, sim);
    const procs = programProcesses(driverPid(app));
    // The first seconds fill the view's limits; the figure is taken after them.
    await new Promise((r) => setTimeout(r, 5000));
    const cpu0 = new Map(procs.map((p) => [p.pid, processCpu(p.pid)]));
    const began = Date.now();
    const memory: number[] = [];
    const sample = () =>
      memory.push(procs.reduce((sum, p) => sum + pssMiB(p.pid), 0));
    sample();
    const sampler = setInterval(sample, 5000);
    await new Promise((r) => setTimeout(r, SECONDS * 1000));
    clearInterval(sampler);
    sample();
    const span = (Date.now() - began) / 1000;
    const perProcess = procs.map((p) => {
      const share = (processCpu(p.pid) - cpu0.get(p.pid)!) / span;
      return { name: p.name, share };
    });
    const total = perProcess.reduce((s, p) => s + p.share, 0);
    const { stats } = await sim.exited;
    console.log(
      [
        `== steady: ${STEADY_LINES_PER_SECOND} lines/s (about 1 MiB/s) for ${SECONDS} s after 5 s of filling (${stats})`,
        `  CPU of the whole program: ${(total * 100).toFixed(0)} % (${perProcess.map((p) => `${p.name} ${(p.share * 100).toFixed(0)} %`).join(", ")})`,
        `  memory (PSS MiB, all processes) every 5 s: ${memory.map((m) => m.toFixed(0)).join(", ")}`,
      ].join("\n"),
    );
  } finally {
    sim.child.kill();
    await app.stop();
  }
}

it("a 20 MiB burst of text lines", burst, 180_000);
it("a steady 1 MiB/s of text lines", steady, (SECONDS + 120) * 1000);
