// Chart frame cost and live refresh rate in the real program: 8 channels filled to the
// 1,048,576-sample cap, then streamed at 10 kHz while the chart follows the newest samples.
import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, it } from "vitest";
import { App, lineConfig } from "../../tests/e2e/harness";
import { Simulator } from "../../tests/e2e/sim";

const CHANNELS = 8;
const CAP = 1_048_576;
const FRAME_BYTES = CHANNELS * 4 + 4; // JustFloat: floats, then the 4-byte tail
const PLOT_WIDTH = 1600;
const config = lineConfig(921600);

let app: App;
let streaming: Simulator | undefined;

async function newestEnd(): Promise<number> {
  const r = (await app.invoke("wave_summary")) as {
    ok: boolean;
    value: { channels: { end: number }[] };
  };
  return r.ok ? Math.max(0, ...r.value.channels.map((c) => c.end)) : 0;
}

// (Re)starts the 10 kHz stream with the given waves and connects to it; the store keeps its data.
async function stream(waves: string): Promise<void> {
  streaming?.stop();
  streaming = await Simulator.start([
    "--device",
    "pty",
    "--stream",
    "justfloat",
    "--channels",
    String(CHANNELS),
    "--wave",
    waves,
    "--rate",
    "10000",
  ]);
  await open(streaming);
  await new Promise((r) => setTimeout(r, 1000));
}

async function open(sim: Simulator): Promise<void> {
  const r = await app.invoke("serial_open", { path: sim.endpoint, config });
  if (!r.ok) throw new Error(JSON.stringify(r));
}

beforeAll(async () => {
  app = await App.start();
  await app.waitForLog("app_ready: main.show ok");
  // Fill every channel to the retention cap as fast as the pty carries it.
  const fill = await Simulator.start([
    "--device",
    "pty",
    "--stream",
    "justfloat",
    "--channels",
    String(CHANNELS),
    "--wave",
    "sine,square,saw,noise",
    "--rate",
    "0",
    "--max-bytes",
    String(FRAME_BYTES * (CAP + 1_000)),
  ]);
  const began = performance.now();
  await open(fill);
  while ((await newestEnd()) < CAP)
    await new Promise((r) => setTimeout(r, 500));
  console.log(
    `filled ${CHANNELS} x ${CAP} samples in ${((performance.now() - began) / 1000).toFixed(1)} s`,
  );
  fill.stop();

  // The chart alone across the window, its plot 1600 px wide where the screen allows.
  await app.driver.findElement(By.css("#icoChart")).click();
  await app.driver.findElement(By.css("#chartPortConfigToggleBtn")).click();
  const extra = await app.driver.executeScript<number>(
    `return window.innerWidth - document.querySelector(".wave-panel").clientWidth`,
  );
  await app.driver
    .manage()
    .window()
    .setRect({ width: PLOT_WIDTH + 54 + extra, height: 1000 });
  await stream("sine");
}, 600_000);

afterAll(async () => {
  streaming?.stop();
  await app?.stop();
});

interface Figures {
  plotWidth: number;
  span: number;
  draws: number[];
  seconds: number;
  viewsPerSecond: number;
  framesPerSecond: number;
  lagSamples: number[];
}

// Watches the live panel for `seconds`: redraw costs (the renderer's User Timing measures),
// view refreshes, animation frames, and how far the drawn window trails the newest sample.
async function watch(seconds: number): Promise<Figures> {
  const text = await app.driver.executeAsyncScript<string>(
    `const [seconds, done] = arguments;
    (async () => {
      const q = window.__quillon;
      let views = 0;
      const draws = [];
      const observer = new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          if (e.name === "quillon:chart-draw") draws.push(e.duration);
          if (e.name === "quillon:chart-view") views++;
        }
      });
      observer.observe({ entryTypes: ["measure", "mark"] });
      let frames = 0, running = true;
      const tick = () => { frames++; if (running) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      const strip = document.querySelector(".wave-overview");
      const drawnEnd = () => Number(/(\\d+)\\D+(\\d+)/.exec(strip.getAttribute("aria-valuetext"))[2]);
      const lagSamples = [];
      const began = performance.now();
      while (performance.now() - began < seconds * 1000) {
        await new Promise((r) => setTimeout(r, 100));
        const s = await q.invoke("wave_summary");
        lagSamples.push(Math.max(...s.value.channels.map((c) => c.end)) - 1 - drawnEnd());
      }
      const elapsed = (performance.now() - began) / 1000;
      running = false;
      observer.disconnect();
      const panel = document.querySelector(".wave-panel");
      const [, from, to] = /(\\d+)\\D+(\\d+)/.exec(strip.getAttribute("aria-valuetext"));
      done(JSON.stringify({
        plotWidth: panel.clientWidth - 54,
        span: Number(to) - Number(from) + 1,
        draws,
        seconds: elapsed,
        viewsPerSecond: views / elapsed,
        framesPerSecond: frames / elapsed,
        lagSamples,
      }));
    })();`,
    seconds,
  );
  return JSON.parse(text) as Figures;
}

const quantile = (values: number[], q: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return (
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN
  );
};

function report(label: string, f: Figures): void {
  const mean = f.draws.reduce((a, b) => a + b, 0) / Math.max(1, f.draws.length);
  const refreshMs = 1000 / f.viewsPerSecond;
  const lagMs = f.lagSamples.map((s) => s / 10); // 10 samples per ms at 10 kHz
  console.log(
    `${label}: plot ${f.plotWidth} px, span ${f.span}; redraw ms mean ${mean.toFixed(2)}, ` +
      `p95 ${quantile(f.draws, 0.95).toFixed(2)}, max ${Math.max(...f.draws).toFixed(2)} ` +
      `(${(f.draws.length / f.seconds).toFixed(1)} redraws/s); animation frames/s ${f.framesPerSecond.toFixed(1)}; ` +
      `refreshes/s ${f.viewsPerSecond.toFixed(1)} (${refreshMs.toFixed(1)} ms); drawn window behind the ` +
      `newest sample: median ${quantile(lagMs, 0.5).toFixed(0)} ms, p95 ${quantile(lagMs, 0.95).toFixed(0)} ms, ` +
      `max ${Math.max(...lagMs).toFixed(0)} ms = ${(Math.max(...lagMs) / refreshMs).toFixed(1)} refreshes`,
  );
}

it("follows 8 x 1,048,576 samples at 10 kHz, latest 500", async () => {
  report("following, 500 samples, sine", await watch(10));
  await stream("sine,square,saw,noise");
  report("following, 500 samples, sine/square/saw/noise", await watch(10));
});

it("follows 8 x 1,048,576 samples at 10 kHz, the whole buffer", async () => {
  const strip = await app.driver.findElement(By.css(".wave-overview"));
  await strip.click();
  // "-" widens by 1.25 each press; End keeps the window on the newest sample.
  for (let i = 0; i < 40; i++) await strip.sendKeys("-");
  await strip.sendKeys(Key.END);
  await stream("sine");
  report("following, whole buffer, sine", await watch(10));
  await stream("sine,square,saw,noise");
  report("following, whole buffer, sine/square/saw/noise", await watch(10));
});

it("answers wave_view over the whole buffer while data streams", async () => {
  const text = await app.driver.executeAsyncScript<string>(
    `const [cap, width, done] = arguments;
    (async () => {
      const q = window.__quillon;
      const times = [];
      for (let i = 0; i < 25; i++) {
        const t = performance.now();
        const r = await q.invoke("wave_view", { start: 0, end: cap, width, request: 1 });
        times.push(performance.now() - t);
        if (!r.ok) return done(JSON.stringify({ error: r }));
      }
      done(JSON.stringify({ times }));
    })();`,
    CAP,
    PLOT_WIDTH,
  );
  const r = JSON.parse(text) as { times: number[]; error?: unknown };
  if (r.error) throw new Error(JSON.stringify(r.error));
  console.log(
    `wave_view of ${CHANNELS} x ${CAP} samples at width ${PLOT_WIDTH}, round trip from the page: ` +
      `median ${quantile(r.times, 0.5).toFixed(1)} ms, p95 ${quantile(r.times, 0.95).toFixed(1)} ms`,
  );
});
