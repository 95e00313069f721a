import { readdirSync, readFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { click, textOf, waitFor } from "./chartPage";
import { App, lineConfig } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

const config = lineConfig(921600);

type Summary = {
  paused: boolean;
  channels: { name: string; base: number; end: number }[];
};

// Resolves with the name of the first file in `folder` matching `pattern`.
async function savedFile(folder: string, pattern: RegExp): Promise<string> {
  for (let i = 0; i < 200; i++) {
    const found = readdirSync(folder).find((f) => pattern.test(f));
    if (found) return join(folder, found);
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(
    `no file like ${pattern} in ${folder}: ${readdirSync(folder)}`,
  );
}

const status = (app: App) => textOf(app, ".wave-status");
const visibleSamples = async (app: App) => {
  const text = await app.driver.executeScript<string>(
    `return document.querySelector(".wave-overview").getAttribute("aria-valuetext")`,
  );
  const [, from, to] = /(\d+) 至 (\d+)/.exec(text) ?? [];
  return { from: Number(from), to: Number(to) };
};

describe("the chart tab with a device streaming JustFloat", () => {
  let app: App;
  let sim: Simulator;
  const saves = mkdtempSync(join(tmpdir(), "quillon-chart-"));

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream justfloat --channels 3 --rate 1000",
      { env: { QUILLON_AUTOMATION_SAVE_DIR: saves } },
    ));
    expect(
      (await app.invoke("serial_open", { path: sim.endpoint, config })).ok,
    ).toBe(true);
    await click(app, "#icoChart");
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("lists the channels and shows the live badge", async () => {
    await waitFor(
      app,
      `document.querySelector(".wave-panel").dataset.empty === "false"`,
    );
    await click(app, "#chartChannelsToggleBtn");
    await waitFor(app, `document.querySelectorAll("#chList li").length === 3`);
    const names = await app.driver.executeScript<string[]>(
      `return [...document.querySelectorAll("#chList .wave-channel-name")].map((e) => e.textContent)`,
    );
    expect(names).toEqual(["CH1", "CH2", "CH3"]);
    expect(await status(app)).toBe("● 实时");
    const { from, to } = await visibleSamples(app);
    expect(to - from).toBe(499);
  });

  it("draws the traces in the channel colours, falling back to Canvas2D without WebGPU", async () => {
    const renderer = await app.driver.executeScript<string>(
      `return document.querySelector(".wave-panel").dataset.renderer`,
    );
    expect(["Canvas2D", "WebGPU"]).toContain(renderer);
    if (renderer !== "Canvas2D") return;
    // CH1's default colour #2784cc appears among the plot's pixels.
    const pixels = await waitFor<number>(
      app,
      `(() => {
        const c = document.querySelector(".wave-canvas");
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4)
          if (Math.abs(d[i] - 0x27) < 8 && Math.abs(d[i + 1] - 0x84) < 8 && Math.abs(d[i + 2] - 0xcc) < 8) n++;
        return n > 50 ? n : 0;
      })()`,
    );
    expect(pixels).toBeGreaterThan(50);
  });

  it("shows everything with Fit all and returns to the latest 500 with Auto", async () => {
    await click(app, `.chart-toolbar [data-action="fitAll"]`);
    await waitFor(
      app,
      `document.querySelector(".wave-status")?.textContent.trim() === "全览"`,
    );
    const fitted = await visibleSamples(app);
    expect(fitted.from).toBe(0);
    expect(fitted.to - fitted.from).toBeGreaterThan(499);
    await click(app, "#chartAutoBtn");
    await waitFor(
      app,
      `document.querySelector(".wave-status")?.textContent.trim() === "● 实时"`,
    );
    const auto = await visibleSamples(app);
    expect(auto.to - auto.from).toBe(499);
  });

  it("reads the values under a resting pointer", async () => {
    const plot = await app.driver.findElement(By.css(".wave-plot"));
    await app.driver.actions().move({ origin: plot, x: 120, y: 40 }).perform();
    const text = await waitFor<string>(
      app,
      `document.querySelector(".wave-tooltip")?.textContent`,
    );
    expect(text).toMatch(/样本 \d+/);
    expect(text).toContain("CH3");
    await app.driver.actions().move({ x: 2, y: 2 }).perform();
    await waitFor(app, `!document.querySelector(".wave-tooltip")`);
  });

  it("opens the context menu with the focus on its first item and moves it with the keys", async () => {
    const plot = await app.driver.findElement(By.css(".wave-plot"));
    await app.driver.actions().contextClick(plot).perform();
    await waitFor(
      app,
      `document.activeElement?.classList.contains("wave-menu-item")`,
    );
    expect(
      await app.driver.executeScript(
        `return document.activeElement.textContent.trim()`,
      ),
    ).toBe("Auto");
    await app.driver.actions().sendKeys(Key.ARROW_UP).perform();
    expect(
      await app.driver.executeScript(
        `return document.activeElement.textContent.trim()`,
      ),
    ).toBe("清空数据");
    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(app, `!document.querySelector(".wave-menu")`);
  });

  it("pauses and resumes the core from the toolbar", async () => {
    await click(app, "#chartPauseBtn");
    await waitFor(
      app,
      `document.getElementById("chartPauseBtn").textContent.trim() === "继续"`,
    );
    expect(await status(app)).toBe("⏸ 暂停");
    const paused = (await app.invoke("wave_summary")) as {
      ok: true;
      value: Summary;
    };
    expect(paused.value.paused).toBe(true);
  });

  it("saves a PNG of the panel at its pixel size", async () => {
    const size = await app.driver.executeScript<[number, number]>(
      `const p = document.querySelector(".wave-panel");
       const r = Math.min(3, devicePixelRatio || 1);
       return [Math.round(p.clientWidth * r), Math.round(p.clientHeight * r)];`,
    );
    await click(app, "#chartExportPngBtn");
    const png = readFileSync(await savedFile(saves, /^wave_\d+\.png$/));
    expect([...png.subarray(0, 8)]).toEqual([
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,
    ]);
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual(size);
  });

  it("saves a CSV that matches the store", async () => {
    await click(app, "#chartExportCsvBtn");
    const text = readFileSync(
      await savedFile(saves, /^wave_\d+\.csv$/),
      "utf8",
    );
    const s = (
      (await app.invoke("wave_summary")) as { ok: true; value: Summary }
    ).value;
    const lines = text.replace(/^\ufeff/, "").split("\r\n");
    expect(lines[0]).toBe("index,CH1,CH2,CH3");
    const first = Math.min(...s.channels.map((c) => c.base));
    const last = Math.max(...s.channels.map((c) => c.end)) - 1;
    expect(lines).toHaveLength(last - first + 2);
    for (const i of [first, first + 1, Math.floor((first + last) / 2), last]) {
      const fields = lines[i - first + 1].split(",");
      expect(Number(fields[0])).toBe(i);
      const cursor = (await app.invoke("wave_cursor", { sample: i })) as {
        ok: true;
        value: Array<number | null>;
      };
      const stored = fields
        .slice(1)
        .map((f) => (f === "" ? null : Math.fround(Number(f))));
      expect(stored).toEqual(
        cursor.value.map((v) => (v === null ? null : Math.fround(v))),
      );
    }
  });

  it("resumes with a second press", async () => {
    await click(app, "#chartPauseBtn");
    await waitFor(
      app,
      `document.getElementById("chartPauseBtn").textContent.trim() === "暂停"`,
    );
    const s = (await app.invoke("wave_summary")) as {
      ok: true;
      value: Summary;
    };
    expect(s.value.paused).toBe(false);
    expect((await app.invoke("serial_close")).ok).toBe(true);
  });
});
