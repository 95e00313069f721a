// Filter views under a fast text stream: the simulator sends lines through a pseudo-terminal at
// about 1 MB/s, first with the main view alone, then with three filter views open (two keyword
// filters and a regular expression), once with the main view shown and once with the regular
// expression's view shown. Afterwards a search runs over the full retained log.
//
// Reported per run: the lag from sending a line to its showing in each view (from the newest
// text of each area, read every display frame), the page's main-thread share (CPU time of the
// web process's main thread), and for the search the time of its run and from the keystroke to
// the counter. QUILLON_FILTER_SECONDS sets the streaming time (default 30).
import type { ChildProcess } from "node:child_process";
import { it } from "vitest";
import {
  choosePort,
  preparePage,
  waitForLed,
  waitUntil,
} from "../../tests/e2e/connectionPage";
import { App } from "../../tests/e2e/harness";
import {
  descendants,
  mainThreadCpu,
  startSim,
  type Sim,
} from "./programProcesses";

const SECONDS = Number(process.env.QUILLON_FILTER_SECONDS ?? 30);
const LINES_PER_SECOND = 48000; // about 1 MB/s of "line N t=S.SSSs" text

interface Filter {
  text: string;
  regex: boolean;
}

const FILTERS: Filter[] = [
  { text: "line", regex: false },
  { text: "0 t=|5 t=", regex: false },
  { text: "^line \\d*[02468] t=", regex: true },
];

function startTextSim(): Promise<Sim> {
  return startSim([
    "--stream",
    "text",
    "--rate",
    String(LINES_PER_SECOND),
    "--duration",
    String(SECONDS + 3),
  ]);
}

function webProcesses(root: number): number[] {
  return descendants(root)
    .filter((p) => p.name.startsWith("WebKitWebProc"))
    .map((p) => p.pid);
}

// Every display frame, the newest line of each receive area (main and filter views) is read;
// each change is kept with its time. The line's own "t=" tells when the simulator sent it.
const PROBES = `
  window.__tails = {};
  const last = {};
  const newest = (area) => {
    const lines = area.querySelectorAll(".rx-line[data-role='rx']");
    const line = lines[lines.length - 1];
    return line ? line.textContent.slice(-48) : "";
  };
  const frame = () => {
    for (const area of document.querySelectorAll(".receive-area")) {
      const key = area.id || area.closest(".filter-pane").dataset.view;
      const text = newest(area);
      if (text !== last[key]) {
        last[key] = text;
        (window.__tails[key] ??= []).push([Date.now(), text]);
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);`;

async function addFilters(app: App): Promise<void> {
  for (const f of FILTERS) {
    await app.driver.executeScript(
      'document.getElementById("addFilterBtn").click()',
    );
    await waitUntil(
      app,
      'return document.querySelector(".filter-pane:not([hidden]) .filter-input")',
    );
    await app.driver.executeScript(
      `const pane = document.querySelector(".filter-pane:not([hidden])");
       if (arguments[1]) pane.querySelector('.filter-box[data-box="regex"]').click();
       const input = pane.querySelector(".filter-input");
       input.value = arguments[0];
       input.dispatchEvent(new Event("input"));`,
      f.text,
      f.regex,
    );
  }
}

function lagLine(
  key: string,
  tail: Array<[number, string]>,
  startedAt: number,
): string {
  const lags: number[] = [];
  for (const [at, text] of tail) {
    const t = /t=([\d.]+)s\n?$/.exec(text);
    if (t) lags.push(at - (startedAt + Number(t[1]) * 1000));
  }
  if (lags.length === 0) return `  ${key}: no lines`;
  const sorted = [...lags].sort((a, b) => a - b);
  const pick = (q: number) =>
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `  ${key}: lag median ${pick(0.5)} ms, 95 % ${pick(0.95)} ms, max ${sorted[sorted.length - 1]} ms (${lags.length} updates)`;
}

async function run(
  label: string,
  filters: boolean,
  show: "main" | "v3",
  lineFrames = false,
): Promise<void> {
  const sim = await startTextSim();
  const app = await App.start();
  try {
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app, [{ path: sim.endpoint }]);
    await app.driver.executeScript("window.__wire = { push() {} }");
    await choosePort(app, sim.endpoint);
    if (lineFrames) {
      // Every line its own frame: the core cuts at each LF.
      await app.driver
        .findElement({ css: '#frameMode option[value="custom"]' })
        .click();
      await app.driver.executeScript(
        `const tail = document.getElementById("frameTail");
         tail.value = "0A";
         tail.dispatchEvent(new Event("input"));
         tail.dispatchEvent(new Event("change"));`,
      );
    }
    if (filters) await addFilters(app);
    await app.driver.executeScript(
      `document.querySelector('#rxTabs .rx-tab[data-view="${show}"]').click()`,
    );
    await app.driver.executeScript(PROBES);
    const driverPid = (app as unknown as { process: ChildProcess }).process
      .pid!;
    await app.driver.executeScript(
      'document.getElementById("connectBtn").click()',
    );
    await waitForLed(app, true);
    const web = webProcesses(driverPid);
    const cpuStart = web.map(mainThreadCpu);
    const began = Date.now();
    await sim.exited;
    const spanS = (Date.now() - began) / 1000;
    const cpu = web.map((pid, i) => (mainThreadCpu(pid) - cpuStart[i]) / spanS);
    await new Promise((r) => setTimeout(r, 2000));
    const tails = await app.driver.executeScript<
      Record<string, Array<[number, string]>>
    >("return window.__tails");
    const counters = await app.driver.executeScript<string[]>(
      'return Array.from(document.querySelectorAll(".filter-counter"), (c) => c.textContent)',
    );

    // A search over the retained log, in the view shown.
    await app.driver.executeScript(
      'document.getElementById("rxSearchBtn").click()',
    );
    const search = await app.driver.executeAsyncScript<{
      run: number;
      answer: number;
      stat: string;
    }>(
      `const done = arguments[arguments.length - 1];
       const input = document.getElementById("searchInput");
       const stat = document.getElementById("searchStat");
       performance.clearMeasures("quillon:search");
       const typed = performance.now();
       input.value = "9 t=";
       input.dispatchEvent(new Event("input"));
       const wait = () => {
         const m = performance.getEntriesByName("quillon:search");
         if (m.length > 0 && stat.textContent !== "")
           done({ run: m[0].duration, answer: performance.now() - typed, stat: stat.textContent });
         else requestAnimationFrame(wait);
       };
       requestAnimationFrame(wait);`,
    );
    console.log(
      [
        `== ${label}: ${LINES_PER_SECOND} lines/s (about 1 MB/s) for ${SECONDS + 3} s`,
        ...Object.entries(tails).map(([k, t]) => lagLine(k, t, sim.startedAt)),
        `  filter counters at the end: ${counters.join(", ") || "none"}`,
        `  main thread of the web process: ${cpu.map((c) => `${(c * 100).toFixed(0)} %`).join(", ")} of one core`,
        `  search "9 t=" over the retained log: run ${search.run.toFixed(1)} ms, keystroke to counter ${search.answer.toFixed(0)} ms (150 ms of it the typing pause), ${search.stat}`,
      ].join("\n"),
    );
  } finally {
    sim.child.kill();
    await app.stop();
  }
}

const limit = (SECONDS + 120) * 1000;
it("main view alone", () => run("no filters", false, "main"), limit);
it(
  "three filter views, main shown",
  () => run("three filters, main view shown", true, "main"),
  limit,
);
it(
  "three filter views, regex view shown",
  () => run("three filters, regular-expression view shown", true, "v3"),
  limit,
);
it(
  "main view alone, a frame per line",
  () => run("no filters, a frame per line", false, "main", true),
  limit,
);
it(
  "three filter views, a frame per line",
  () =>
    run(
      "three filters, a frame per line, regular-expression view shown",
      true,
      "v3",
      true,
    ),
  limit,
);
it(
  "three filter views, a frame per line, main shown",
  () =>
    run("three filters, a frame per line, main view shown", true, "main", true),
  limit,
);
