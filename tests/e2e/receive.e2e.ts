import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  chooseOption,
  choosePort,
  preparePage,
  text,
  typeInto,
  waitForLed,
  waitUntil,
} from "./connectionPage";
import type { App } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

// The area's characters; system lines are elements of their own, so no line break precedes them.
const AREA = 'document.getElementById("receiveArea").textContent';

async function area(app: App): Promise<string> {
  return app.driver.executeScript<string>(`return ${AREA}`);
}

// The area as laid out, one line per line on screen.
async function shownLines(app: App): Promise<string[]> {
  const text = await app.driver.executeScript<string>(
    'return document.getElementById("receiveArea").innerText',
  );
  return text.split("\n").filter((line) => line !== "");
}

async function counter(app: App, id: string, atLeast: number): Promise<number> {
  await waitUntil(
    app,
    "return Number(document.getElementById(arguments[0]).textContent) >= arguments[1]",
    `#${id} at least ${atLeast}`,
    id,
    atLeast,
  );
  return Number(await text(app, id));
}

// Waits until the main area's text matches; fails showing what it holds.
async function waitForArea(app: App, pattern: RegExp): Promise<string> {
  await waitUntil(
    app,
    `return new RegExp(arguments[0], arguments[1]).test(${AREA})`,
    async () =>
      `receive area matching ${pattern} (it holds ${JSON.stringify((await area(app)).slice(-400))})`,
    pattern.source,
    pattern.flags,
  );
  return area(app);
}

async function click(app: App, id: string): Promise<void> {
  await (await byId(app, id)).click();
}

// Opens the simulator's pseudo-terminal from the page.
async function connect(app: App, sim: Simulator): Promise<void> {
  await preparePage(app, [{ path: sim.endpoint }]);
  await choosePort(app, sim.endpoint);
  await click(app, "connectBtn");
  await waitForLed(app, true);
  await waitForArea(app, /Port opened/);
}

// Writes bytes through the page's bridge; the echoing simulator sends them back.
async function echo(app: App, bytes: number[]): Promise<void> {
  const reply = await app.invoke("serial_write", { data: bytes });
  expect(reply).toEqual({ ok: true, value: null });
}

describe("received text lines from the simulator", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    // Five lines a second: the idle timeout (100 ms) ends each line's frame.
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream text --rate 5",
    ));
    await connect(app, sim);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("shows the lines as they come, without timestamps", async () => {
    await waitForArea(app, /line \d+ t=[\d.]+s\nline \d+ t=[\d.]+s\n/);
    const lines = await shownLines(app);
    expect(lines[0]).toMatch(/^\[SYS\] Port opened: \/dev\/pts\/\d+ @ 115200$/);
    expect(lines.length).toBeGreaterThanOrEqual(3);
    for (const line of lines.slice(1))
      expect(line).toMatch(/^line \d+ t=[\d.]+s$/);
    await counter(app, "sbRxFrames", 2);
    await counter(app, "sbRxBytes", 20);
  });

  it("stamps every line once timestamps are on, the earlier lines too", async () => {
    await click(app, "showTimestamp");
    await waitForArea(app, /\[\d\d:\d\d:\d\d\.\d{3}\] line \d+ t=[\d.]+s\n$/);
    const lines = await shownLines(app);
    expect(lines[0]).toMatch(/^\[\d\d:\d\d:\d\d\.\d{3}\] \[SYS\] Port opened/);
    expect(lines.length).toBeGreaterThan(3);
    for (const line of lines.slice(1))
      expect(line).toMatch(/^\[\d\d:\d\d:\d\d\.\d{3}\] line \d+ t=[\d.]+s$/);
    await click(app, "showTimestamp");
  });

  it("shows later frames in hexadecimal, one per line", async () => {
    await click(app, "hexDisplay");
    // "line " is 6C 69 6E 65 20; every frame ends with LF (0A) and its own line break.
    const shown = await waitForArea(
      app,
      /6C 69 6E 65 20 [0-9A-F ]+0A \n6C 69 6E 65 20 [0-9A-F ]+0A \n/,
    );
    expect(shown).toMatch(/line \d+ t=/);
    await click(app, "hexDisplay");
    await click(app, "connectBtn");
    await waitForLed(app, false);
  });
});

describe("framing, encodings, clearing and saving with an echoing device", () => {
  let app: App;
  let sim: Simulator;
  const saves = mkdtempSync(join(tmpdir(), "quillon-receive-"));

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
      { env: { QUILLON_AUTOMATION_SAVE_DIR: saves } },
    ));
    await connect(app, sim);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("cuts frames in the core by a custom head/tail rule", async () => {
    await click(app, "hexDisplay");
    await chooseOption(app, "frameMode", "custom");
    await typeInto(app, "frameHead", "AA 55");
    await typeInto(app, "frameTail", "0D 0A");
    await echo(
      app,
      [0xaa, 0x55, 0x01, 0x0d, 0x0a, 0xaa, 0x55, 0x02, 0x03, 0x0d, 0x0a],
    );
    await waitForArea(app, /AA 55 01 0D 0A \nAA 55 02 03 0D 0A \n$/);
    expect((await shownLines(app)).slice(1)).toEqual([
      "AA 55 01 0D 0A ",
      "AA 55 02 03 0D 0A ",
    ]);
    expect(await counter(app, "sbRxFrames", 2)).toBe(2);
    await chooseOption(app, "frameMode", "timeout");
    await click(app, "hexDisplay");
  });

  it("decodes the log again when the encoding changes to GBK", async () => {
    // "中文测试" in GBK, then a line end.
    await echo(app, [0xd6, 0xd0, 0xce, 0xc4, 0xb2, 0xe2, 0xca, 0xd4, 0x0a]);
    await waitForArea(app, /\ufffd\n$/);
    await click(app, "sbEncoding");
    await app.driver
      .findElement(By.css('#encodingMenu [data-value="gbk"]'))
      .click();
    const shown = await waitForArea(app, /中文测试\n$/);
    expect(shown).toMatch(/AA 55 01 0D 0A \n/);
    expect(await text(app, "sbEncoding")).toBe("GBK");
  });

  it("clears the view but not the counters", async () => {
    const received = Number(await text(app, "sbRxBytes"));
    await click(app, "clearDataBtn");
    await waitUntil(app, `return ${AREA} === ""`, "an empty receive area");
    // The counter is repainted at most every 250 ms, so it may still catch up with the bytes of
    // the previous case; a reset would show fewer than before.
    expect(Number(await text(app, "sbRxBytes"))).toBeGreaterThanOrEqual(
      received,
    );
    expect(received).toBeGreaterThan(0);
  });

  it("saves the log as shown, as UTF-8 text", async () => {
    await echo(app, [...Buffer.from("saved line\r\n")]);
    await waitForArea(app, /saved line\r\n$/);
    await click(app, "saveDataBtn");
    await waitUntil(
      app,
      'return document.body.textContent.includes("Saved")',
      "the Saved toast",
    );
    const files = readdirSync(saves).filter((f) =>
      /^serial-\d{8}-\d{6}\.txt$/.test(f),
    );
    expect(files).toHaveLength(1);
    expect(readFileSync(join(saves, files[0]), "utf8")).toBe("saved line\r\n");
  });
});
