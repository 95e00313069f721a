// What a modest stream costs the web process: FireWater, 8 channels at 1000 Hz (about 68 KB/s)
// through a pseudo-terminal, shown on the Data tab and then on the Chart tab; then a connection
// that is open with nothing arriving, and the same with the input lines polled. Reported: CPU
// of each process, the web process's memory, and each thread's wakes and CPU over each stretch.
// QUILLON_WEB_SECONDS sets each stretch (default 30).
import type { ChildProcess } from "node:child_process";
import { By } from "selenium-webdriver";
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
  threadActivity,
  threadSamples,
  type Proc,
  type Sim,
} from "./programProcesses";

const SECONDS = Number(process.env.QUILLON_WEB_SECONDS ?? 30);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function connect(app: App, sim: Sim): Promise<Proc[]> {
  await app.waitForLog("app_ready: main.show ok");
  await preparePage(app, [{ path: sim.endpoint }]);
  await app.driver.executeScript("window.__wire = { push() {} }");
  await choosePort(app, sim.endpoint);
  await app.driver.executeScript(
    'document.getElementById("connectBtn").click()',
  );
  await waitForLed(app, true);
  const driver = (app as unknown as { process: ChildProcess }).process.pid!;
  return programProcesses(driver);
}

// CPU share per process over `seconds`, and the web process's memory every 5 s; then each
// thread's wakes per second and CPU share.
async function stretch(label: string, procs: Proc[]): Promise<void> {
  const web = procs.filter((p) => p.name.startsWith("WebKitWebProc"));
  const before = new Map(procs.map((p) => [p.pid, processCpu(p.pid)]));
  const threadsBefore = new Map(
    procs.map((p) => [p.pid, threadSamples(p.pid)]),
  );
  const memory: number[] = [];
  const began = Date.now();
  for (let t = 0; t < SECONDS; t += 5) {
    memory.push(web.reduce((s, p) => s + pssMiB(p.pid), 0));
    await sleep(5000);
  }
  memory.push(web.reduce((s, p) => s + pssMiB(p.pid), 0));
  const span = (Date.now() - began) / 1000;
  const shares = procs.map(
    (p) =>
      `${p.name} ${(((processCpu(p.pid) - before.get(p.pid)!) / span) * 100).toFixed(1)} %`,
  );
  console.log(
    `${label}: CPU ${shares.join(", ")}; web process PSS MiB every 5 s: ${memory.map((m) => m.toFixed(0)).join(", ")}`,
  );
  console.log(
    `${label}, per thread (wakes/s, CPU):\n${threadActivity(procs, threadsBefore, span).join("\n")}`,
  );
}

it(
  "FireWater, 8 channels at 1000 Hz, on the Data and the Chart tab",
  async () => {
    const sim = await startSim([
      "--stream",
      "firewater",
      "--channels",
      "8",
      "--wave",
      "sine,square,saw,noise",
      "--rate",
      "1000",
    ]);
    const app = await App.start();
    try {
      const procs = await connect(app, sim);
      await sleep(3000);
      await stretch("Data tab", procs);
      await app.driver.findElement(By.css("#icoChart")).click();
      await sleep(3000);
      await stretch("Chart tab", procs);
    } finally {
      sim.child.kill();
      await app.stop();
    }
  },
  (SECONDS * 2 + 120) * 1000,
);

it(
  "a connection open with nothing arriving",
  async () => {
    const sim = await startSim(["--stream", "none"]);
    const app = await App.start();
    try {
      const procs = await connect(app, sim);
      await sleep(3000);
      // The first stretch still holds what follows a page load and a click (the engine fades
      // the overlay scrollbars for a few seconds); the second is the settled program.
      await stretch("idle, Data tab, from 3 s after connecting", procs);
      await stretch("idle, Data tab, settled", procs);
      await app.driver.executeScript(
        'document.getElementById("signalPoll").click()',
      );
      await sleep(3000);
      await stretch("idle, input lines polled", procs);
    } finally {
      sim.child.kill();
      await app.stop();
    }
  },
  (SECONDS * 3 + 120) * 1000,
);
