import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { click, textOf, waitFor } from "./chartPage";
import { App, lineConfig } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

type Summary = { channels: { name: string; gain: number; end: number }[] };

const storedChannel = async (app: App) => {
  const s = (await app.invoke("wave_summary")) as { value: Summary };
  return s.value.channels[0];
};

// Waits until a live refresh has redrawn the editor since `before` (its statistics moved on).
async function refreshedSince(app: App, before: string): Promise<string> {
  await waitFor(
    app,
    `document.querySelector("#chEditor .wave-stats").textContent !== ${JSON.stringify(before)}`,
  );
  return textOf(app, "#chEditor .wave-stats");
}

// Types one character at a time with at least one live refresh of the editor after each.
async function typeWhileStreaming(app: App, selector: string, text: string) {
  const input = await app.driver.findElement(By.css(selector));
  let stats = await textOf(app, "#chEditor .wave-stats");
  for (const ch of text) {
    await input.sendKeys(ch);
    stats = await refreshedSince(app, stats);
  }
  return input;
}

describe("the channel editor while a device streams", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream justfloat --channels 2 --rate 500",
    ));
    expect(
      (
        await app.invoke("serial_open", {
          path: sim.endpoint,
          config: lineConfig(921600),
        })
      ).ok,
    ).toBe(true);
    await click(app, "#icoChart");
    await click(app, "#chartChannelsToggleBtn");
    await waitFor(app, `document.querySelectorAll("#chList li").length === 2`);
    await click(app, "#chList li .wave-channel-select");
    await waitFor(
      app,
      `document.querySelector('#chEditor input[data-field="name"]')`,
    );
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("keeps a typed name whole until it is committed", async () => {
    const field = '#chEditor input[data-field="name"]';
    const input = await app.driver.findElement(By.css(field));
    await input.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await typeWhileStreaming(app, field, "speed");
    expect(await input.getAttribute("value")).toBe("speed");
    await input.sendKeys(Key.ENTER);
    await waitFor(
      app,
      `document.querySelector("#chList .wave-channel-name").textContent === "speed"`,
    );
    expect((await storedChannel(app)).name).toBe("speed");
  });

  it("commits the gain that was typed", async () => {
    const field = '#chEditor input[data-field="gain"]';
    const input = await app.driver.findElement(By.css(field));
    await input.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await typeWhileStreaming(app, field, "2.5");
    await input.sendKeys(Key.ENTER);
    await waitFor(
      app,
      `document.querySelector('#chEditor input[data-field="gain"]').value === "2.5"`,
    );
    expect((await storedChannel(app)).gain).toBe(2.5);
  });

  it("puts the stored value back on Escape and follows refreshes again", async () => {
    const field = '#chEditor input[data-field="name"]';
    const input = await typeWhileStreaming(app, field, "xy");
    await input.sendKeys(Key.ESCAPE);
    await waitFor(
      app,
      `document.querySelector('#chEditor input[data-field="name"]').value === "speed"`,
    );
    expect((await storedChannel(app)).name).toBe("speed");
  });
});
