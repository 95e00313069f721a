// The chart's two ways of filling trace bars (one canvas fill per bar, or the script-filled
// layer) give the same pixels in the real web view, over dense and sparse views.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { click, waitFor } from "./chartPage";
import { lineConfig, type App } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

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
    ({ app, sim } = await startWithSimulator(
      `--device pty --stream justfloat --channels ${CHANNELS} --wave sine,square,saw,noise ` +
        `--rate 0 --max-bytes ${FRAME_BYTES * FRAMES}`,
    ));
    const opened = await app.invoke("serial_open", {
      path: sim.endpoint,
      config: lineConfig(921600),
    });
    expect(opened.ok).toBe(true);
    // The views are compared once the stream has ended and all of it is stored: the counts
    // stop growing. (While the program starts, the simulator may drop a few chunks.)
    let ends = "";
    for (;;) {
      await new Promise((r) => setTimeout(r, 500));
      const r = (await app.invoke("wave_summary")) as {
        ok: boolean;
        value?: { channels: { end: number }[] };
      };
      const channels = r.value?.channels ?? [];
      const now = channels.map((c) => c.end).join(",");
      if (
        channels.length === CHANNELS &&
        channels.every((c) => c.end >= FRAMES / 2) &&
        now === ends
      )
        break;
      ends = now;
    }
    await click(app, "#icoChart");
    await waitFor(
      app,
      `document.querySelector(".wave-panel")?.dataset.empty === "false" && window.__quillonChart`,
    );
  }, 180_000);
  afterAll(() => stopWithSimulator(app, sim));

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
      // The new window's view has arrived once its traces are on the plot, and the move to it
      // is over once two draws 100 ms apart cover the same pixels (the data no longer change).
      let c: Comparison;
      let before = -1;
      for (;;) {
        c = await compare(app);
        if (c.traced > 20_000 && c.traced === before) break;
        before = c.traced;
        await new Promise((r) => setTimeout(r, 100));
      }
      console.log(view.name, c);
      // Rounding of soft edges only: a few levels on a few pixels, never a trace moved.
      expect(c.worst).toBeLessThanOrEqual(8);
      expect(c.worstLive).toBeLessThanOrEqual(8);
      expect(c.off).toBeLessThan(c.traced / 100);
    });
});
