import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  choosePort,
  preparePage,
  waitForLed,
  waitUntil,
} from "./connectionPage";
import type { App } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

// The table's built rows, each as its cells' texts.
async function tableRows(app: App): Promise<string[][]> {
  return app.driver.executeScript<string[][]>(
    `return Array.from(document.querySelectorAll("#streamPanel .stream-body .stream-row"),
       (r) => Array.from(r.children, (c) => c.textContent))`,
  );
}

// A CSV text as rows of fields (no quoted fields occur in these files).
function csvRows(text: string): string[][] {
  expect(text.charCodeAt(0)).toBe(0xfeff);
  return text
    .slice(1)
    .split("\r\n")
    .filter((l) => l !== "")
    .map((l) => l.split(","));
}

describe("the data stream panel with a FireWater device", () => {
  let app: App;
  let sim: Simulator;
  const saves = mkdtempSync(join(tmpdir(), "quillon-stream-"));

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream firewater --channels 3 --rate 20",
      { env: { QUILLON_AUTOMATION_SAVE_DIR: saves } },
    ));
    await preparePage(app, [{ path: sim.endpoint }]);
    await choosePort(app, sim.endpoint);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("opens from the status bar and shows decoded channel values while data streams", async () => {
    await (await byId(app, "streamToggleBtn")).click();
    await waitUntil(
      app,
      'return document.getElementById("streamPanel")',
      "the stream panel",
    );
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
    await waitUntil(
      app,
      'return document.querySelectorAll("#streamPanel .stream-body .stream-row").length >= 5',
      "five decoded rows",
    );
    const header = await app.driver.executeScript<string[]>(
      'return Array.from(document.querySelectorAll("#streamPanel .stream-head-row .stream-cell"), (c) => c.textContent)',
    );
    expect(header.slice(0, 4)).toEqual(["#", "Time", "Protocol", "Length"]);
    expect(header).toHaveLength(7);
    for (const row of await tableRows(app)) {
      expect(row[1]).toMatch(/^\d\d:\d\d:\d\d\.\d{3}$/);
      expect(row[2]).toBe("FireWater");
      // The device writes four decimals; the table shows the read-out's three (integers plainly).
      for (const v of row.slice(4)) expect(v).toMatch(/^-?\d+(\.\d{3})?$/);
    }
    expect(
      await app.driver.findElement(By.id("streamSummary")).getText(),
    ).toMatch(/^\d+ frames$/);
  });

  it("filters the rows by a keyword and clears it with Escape", async () => {
    const field = await byId(app, "streamFilter");
    await field.sendKeys("-0.");
    await waitUntil(
      app,
      `const rows = Array.from(document.querySelectorAll("#streamPanel .stream-body .stream-row"), (r) => r.textContent);
       return /^\\d+ \\/ \\d+ frames$/.test(document.getElementById("streamSummary").textContent) &&
         rows.length > 0 && rows.every((r) => r.includes("-0."));`,
      "only rows holding -0.",
    );
    const marks = await app.driver.executeScript<string[]>(
      'return Array.from(document.querySelectorAll("#streamPanel mark.filter-hit"), (m) => m.textContent)',
    );
    expect(marks.length).toBeGreaterThan(0);
    for (const m of marks) expect(m).toBe("-0.");
    await field.sendKeys(Key.ESCAPE);
    await waitUntil(
      app,
      'return /^\\d+ frames$/.test(document.getElementById("streamSummary").textContent)',
      "the unfiltered summary",
    );
    expect(await field.getAttribute("value")).toBe("");
  });

  it("lists received frames in the raw view and closes with its ×", async () => {
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, false);
    await (await byId(app, "streamRawBtn")).click();
    const header = await app.driver.executeScript<string[]>(
      'return Array.from(document.querySelectorAll("#streamPanel .stream-head-row .stream-cell"), (c) => c.textContent)',
    );
    expect(header).toEqual(["#", "Time", "Dir", "Length", "Content"]);
    await (await byId(app, "streamCloseBtn")).click();
    await waitUntil(
      app,
      'return !document.getElementById("streamPanel")',
      "the panel closed",
    );
    expect(
      JSON.parse(
        await app.driver.executeScript<string>(
          'return localStorage.getItem("serial.stream")',
        ),
      ),
    ).toEqual({ open: false, height: 220, parse: false });
  });
});

describe("the data stream export", () => {
  let app: App;
  let sim: Simulator;
  const saves = mkdtempSync(join(tmpdir(), "quillon-stream-"));

  beforeAll(async () => {
    // The device sends back what the test writes, so both sides see known lines.
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
      { env: { QUILLON_AUTOMATION_SAVE_DIR: saves } },
    ));
    await preparePage(app, [{ path: sim.endpoint }]);
    await choosePort(app, sim.endpoint);
    await (await byId(app, "streamToggleBtn")).click();
    await waitUntil(
      app,
      'return document.getElementById("streamPanel")',
      "the stream panel",
    );
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("writes CSV rows that match the samples the core holds", async () => {
    const lines = Array.from(
      { length: 30 },
      (_, i) => `ch:${i},${(i * 0.25).toFixed(2)},${(-i / 3).toFixed(4)}\n`,
    );
    for (let i = 0; i < lines.length; i += 10)
      expect(
        await app.invoke("serial_write", {
          data: [...Buffer.from(lines.slice(i, i + 10).join(""))],
        }),
      ).toEqual({ ok: true, value: null });
    // The first line after the open may be cut, so the panel drops it.
    await waitUntil(
      app,
      'return document.getElementById("streamSummary").textContent === "29 frames"',
      "29 decoded frames",
    );
    // The core decodes each read before the page hears of it, so its store holds them all now.
    await (await byId(app, "streamExportBtn")).click();
    await (await byId(app, "streamExportCsv")).click();
    await waitUntil(
      app,
      'return document.body.textContent.includes("Saved")',
      "the Saved toast",
    );
    const files = readdirSync(saves).filter((f) =>
      /^stream-\d{8}-\d{6}\.csv$/.test(f),
    );
    expect(files).toHaveLength(1);
    const stream = csvRows(readFileSync(join(saves, files[0]), "utf8"));
    expect(stream[0].slice(0, 4)).toEqual(["#", "Time", "Protocol", "Length"]);
    const frames = stream.slice(1);
    expect(frames).toHaveLength(29);
    frames.forEach((f, i) => {
      expect(f[2]).toBe("FireWater");
      expect(f[3]).toBe(String(lines[i + 1].length));
    });

    expect(
      await app.invoke("wave_export_csv", { filename: "wave.csv" }),
    ).toEqual({
      ok: true,
      value: true,
    });
    const samples = csvRows(
      readFileSync(join(saves, "wave.csv"), "utf8"),
    ).slice(1);
    expect(samples.length).toBeGreaterThanOrEqual(frames.length);
    // Both decoders read the same bytes; the panel's frames are the store's newest samples.
    const tail = samples.slice(samples.length - frames.length);
    frames.forEach((frame, i) => {
      expect(frame.length - 4).toBe(tail[i].length - 1);
      for (let c = 4; c < frame.length; c++)
        expect(Number(frame[c])).toBeCloseTo(Number(tail[i][c - 3]), 4);
    });
  });
});
