// The chart's two ways of filling trace bars (one canvas fill per bar, or the script-filled
// layer) give the same pixels in the real web view, over dense and sparse views.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { click, waitFor } from "./chartPage";
import { App, lineConfig } from "./harness";
import { Simulator } from "./sim";

const CHANNELS = 8;
const FRAMES = 200_000;
const FRAME_BYTES = CHANNELS * 4 + 4; // JustFloat: floats, then the 4-byte tail

interface Comparison {
  pixels: number;
  traced: number;
  worst: number;
  off: number;
  worstLive: number;
}

// Draws the current frame both ways (and with the live choice per trace) in one turn of the page, so the
// data cannot move in between, and compares them channel by channel.
async function compare(app: App): Promise<Comparison> {
  return app.driver.executeScript<Comparison>(`
    const read = (fill) => {
      const c = window.__quillonChart.draw(fill);
      return c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    };
    const fills = read("canvas"), layer = read("layer"), auto = read("auto"), bare = read("none");
    let worst = 0, off = 0, traced = 0, worstLive = 0;
    for (let i = 0; i < fills.length; i += 4) {
      let d = 0, t = 0;
      for (let k = 0; k < 4; k++) {
        d = Math.max(d, Math.abs(fills[i + k] - layer[i + k]));
        t = Math.max(t, Math.abs(fills[i + k] - bare[i + k]));
        worstLive = Math.max(worstLive, Math.abs(fills[i + k] - auto[i + k]));
      }
      worst = Math.max(worst, d);
      if (d > 2) off++;
      if (t > 2) traced++;
    }
    return { pixels: fills.length / 4, traced, worst, off, worstLive };
  `);
}

describe("chart bar fills", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    sim = await Simulator.start([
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
      String(FRAME_BYTES * FRAMES),
    ]);
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    const opened = await app.invoke("serial_open", {
      path: sim.endpoint,
      config: lineConfig(921600),
    });
    expect(opened.ok).toBe(true);
    // Everything the simulator sends is stored before the views are compared.
    for (;;) {
      const r = (await app.invoke("wave_summary")) as {
        ok: boolean;
        value?: { channels: { end: number }[] };
      };
      const channels = r.value?.channels ?? [];
      if (
        channels.length === CHANNELS &&
        channels.every((c) => c.end >= FRAMES)
      )
        break;
      await new Promise((r) => setTimeout(r, 200));
    }
    await click(app, "#icoChart");
    await waitFor(
      app,
      `document.querySelector(".wave-panel")?.dataset.empty === "false" && window.__quillonChart`,
    );
  }, 180_000);
  afterAll(async () => {
    sim?.stop();
    await app?.stop();
  });

  // Dense: the whole buffer, many points per pixel column, mostly bars. Sparse: the latest 500
  // samples, about three pixels apart, mostly strokes with steep steps as bars.
  const views = [
    {
      name: "the whole buffer",
      button: `[data-action="fitAll"]`,
      status: "全览",
    },
    {
      name: "the latest 500 samples",
      button: "#chartAutoBtn",
      status: "● 实时",
    },
  ];
  for (const view of views)
    it(`draws ${view.name} alike both ways`, async () => {
      await click(app, `.chart-toolbar ${view.button}`);
      await waitFor(
        app,
        `document.querySelector(".wave-status")?.textContent.trim() === ${JSON.stringify(view.status)}`,
      );
      // The new window's view has arrived once its traces are on the plot.
      let c: Comparison;
      for (;;) {
        c = await compare(app);
        if (c.traced > 20_000) break;
        await new Promise((r) => setTimeout(r, 100));
      }
      console.log(view.name, c);
      // Rounding of soft edges only: a few levels on a few pixels, never a trace moved.
      expect(c.worst).toBeLessThanOrEqual(8);
      expect(c.worstLive).toBeLessThanOrEqual(8);
      expect(c.off).toBeLessThan(c.traced / 250);
    });
});
