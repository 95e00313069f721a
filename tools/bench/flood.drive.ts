// Flood: 300 kB/s of text lines, then of FireWater samples, through a pseudo-terminal for
// QUILLON_FLOOD_SECONDS (default 600) with the default settings. Reports the memory of the
// program and of the web process every 30 s, the growth once the retention limits have filled
// (from QUILLON_FLOOD_FILLED_AT seconds, default 180, when the waveform store is full at 8000 samples a second, to the end; the goal is under 50 MB), and
// whether the window still answers at the end (a command's round trip, a display frame's delay),
// then the memory a while after the stream stopped and after the log was cleared: memory that
// falls back then was waiting for collection, memory that stays is held.
import type { ChildProcess } from "node:child_process";
import { it } from "vitest";
import {
  choosePort,
  preparePage,
  waitForLed,
} from "../../tests/e2e/connectionPage";
import { App } from "../../tests/e2e/harness";
import { descendants, rssMiB, startSim } from "./programProcesses";

const SECONDS = Number(process.env.QUILLON_FLOOD_SECONDS ?? 600);
const FILLED_AT = Number(process.env.QUILLON_FLOOD_FILLED_AT ?? 180);
const SAMPLE_EVERY = 30;

// The program and its web view's process below the driver.
function processes(root: number): Array<{ pid: number; name: string }> {
  return descendants(root)
    .filter((p) => /^(quillon|WebKitWebProc)/.test(p.name))
    .map((p) => ({
      pid: p.pid,
      name: p.name.startsWith("quillon") ? "program" : "web",
    }));
}

async function flood(label: string, stream: string, rate: number) {
  const sim = await startSim(["--stream", stream, "--rate", String(rate)]);
  const app = await App.start();
  try {
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app, [{ path: sim.endpoint }]);
    await app.driver.executeScript("window.__wire = { push() {} }");
    await choosePort(app, sim.endpoint);
    await app.driver.executeScript(
      'document.getElementById("connectBtn").click()',
    );
    await waitForLed(app, true);
    const driverPid = (app as unknown as { process: ChildProcess }).process
      .pid!;
    const procs = processes(driverPid);

    const series = new Map<string, Array<[number, number]>>(
      procs.map((p) => [p.name, []]),
    );
    const began = Date.now();
    // What the page holds: its elements and the characters on the receive screen.
    const held: string[] = [];
    const sample = () => {
      const at = Math.round((Date.now() - began) / 1000);
      for (const p of procs) series.get(p.name)!.push([at, rssMiB(p.pid)]);
      void app.driver
        .executeScript<[number, number]>(
          `return [document.getElementsByTagName("*").length,
                   document.getElementById("receiveArea").textContent.length]`,
        )
        .then(([elements, chars]) => held.push(`${elements}/${chars}`));
    };
    sample();
    const timer = setInterval(sample, SAMPLE_EVERY * 1000);
    await new Promise((r) => setTimeout(r, SECONDS * 1000));
    clearInterval(timer);
    sample();

    // Does the window answer while the flood goes on?
    const t0 = Date.now();
    await app.invoke("platform_info");
    const roundTrip = Date.now() - t0;
    const frameDelay = await app.driver.executeAsyncScript<number>(
      `const done = arguments[arguments.length - 1];
       const t = performance.now();
       requestAnimationFrame(() => done(Math.round(performance.now() - t)));`,
    );
    const rx = await app.driver.executeScript<string>(
      'return document.getElementById("sbRxBytes").textContent',
    );
    sim.child.kill();
    const { stats } = await sim.exited;

    // Late collection or a leak? Memory once the stream has stopped, then once the log is cleared.
    const quiet = async (seconds: number, what: string) => {
      await new Promise((r) => setTimeout(r, seconds * 1000));
      return `${what}: ${procs.map((p) => `${p.name} ${rssMiB(p.pid).toFixed(0)}`).join(", ")} MiB`;
    };
    const afterStop = [
      await quiet(30, "30 s after the stream stopped"),
      await quiet(30, "60 s after"),
    ];
    await app.driver.executeScript(
      'document.getElementById("clearDataBtn").click()',
    );
    afterStop.push(await quiet(30, "30 s after Clear"));

    const lines = [
      `== ${label} for ${SECONDS} s (${stats}; the page counted ${rx})`,
    ];
    for (const [name, points] of series) {
      const filled = points.find(([at]) => at >= FILLED_AT) ?? points[0];
      const last = points[points.length - 1];
      lines.push(
        `  ${name} RSS MiB every ${SAMPLE_EVERY} s: ${points.map(([, v]) => v.toFixed(0)).join(" ")}`,
        `  ${name} growth from ${filled[0]} s to ${last[0]} s: ${(last[1] - filled[1]).toFixed(1)} MiB`,
      );
    }
    lines.push(
      `  page elements/screen characters every ${SAMPLE_EVERY} s: ${held.join(" ")}`,
    );
    lines.push(`  ${afterStop.join("; ")}`);
    lines.push(
      `  at the end: command round trip ${roundTrip} ms, next display frame ${frameDelay} ms`,
    );
    console.log(lines.join("\n"));
  } finally {
    sim.child.kill();
    await app.stop();
  }
}

const limit = (SECONDS + 300) * 1000;
// About 24 bytes a line and 38 bytes a sample make 300 kB/s.
it(
  "300 kB/s of text lines",
  () => flood("text, 300 kB/s", "text", 12500),
  limit,
);
it(
  "300 kB/s of FireWater",
  () => flood("FireWater, 300 kB/s", "firewater", 8000),
  limit,
);
