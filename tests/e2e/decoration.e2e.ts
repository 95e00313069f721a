// The network panel's decoration draws every display frame only while it can be seen.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";
import { choosePort, waitUntil } from "./connectionPage";

// Counts what the page draws on the decoration's canvases; each display frame clears them.
const COUNT_DRAWS = `
  const clear = CanvasRenderingContext2D.prototype.clearRect;
  window.__decorDraws = 0;
  CanvasRenderingContext2D.prototype.clearRect = function (...args) {
    if (this.canvas.closest(".net-decoration")) window.__decorDraws++;
    return clear.apply(this, args);
  };`;

const draws = (app: App) =>
  app.driver.executeScript<number>("return window.__decorDraws");

// Resolves after `n` display frames of the page's own.
const FRAMES = `
  const done = arguments[arguments.length - 1];
  let left = arguments[0];
  const step = () => (--left <= 0 ? done(true) : requestAnimationFrame(step));
  requestAnimationFrame(step);`;

async function drawsGrowBy(app: App, n: number): Promise<void> {
  const from = await draws(app);
  await waitUntil(
    app,
    "return window.__decorDraws >= arguments[0]",
    `${n} more decoration frames`,
    from + n,
  );
}

async function noDrawsOver(app: App, frames: number): Promise<void> {
  const before = await draws(app);
  await app.driver.executeAsyncScript(FRAMES, frames);
  expect(await draws(app)).toBe(before);
}

const running = (app: App) =>
  app.driver.executeScript<string | null>(
    `return document.querySelector(".net-decoration")?.dataset.running ?? null`,
  );

describe("network decoration", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForPage();
    await waitUntil(app, 'return !!document.getElementById("connectBtn")');
    await app.driver.executeScript(COUNT_DRAWS);
  });
  afterAll(async () => app?.stop());

  it("runs while the network fields are shown and stops when they are hidden", async () => {
    await choosePort(app, "TCP-C");
    expect(await running(app)).toBe("true");
    await drawsGrowBy(app, 20);

    // The help tab hides the left panel and with it the decoration.
    await app.driver.executeScript(
      `document.getElementById("icoHelp").click()`,
    );
    await waitUntil(
      app,
      `return document.querySelector(".net-decoration").dataset.running === "false"`,
    );
    await noDrawsOver(app, 30);

    await app.driver.executeScript(
      `document.getElementById("icoData").click()`,
    );
    await drawsGrowBy(app, 20);
  });

  it("holds still while the settings page covers it", async () => {
    await app.driver.executeScript(
      `document.getElementById("settingsBtn").click()`,
    );
    await waitUntil(
      app,
      `return document.querySelector(".net-decoration").dataset.running === "false"`,
    );
    await noDrawsOver(app, 30);
    await app.driver.executeScript(
      `document.getElementById("settingsCloseBtn").click()`,
    );
    await drawsGrowBy(app, 20);
  });

  it("stops while the window is minimised", async () => {
    await app.driver.executeScript(
      `document.getElementById("winMinimizeBtn").click()`,
    );
    await waitUntil(app, "return document.hidden");
    await waitUntil(
      app,
      `return document.querySelector(".net-decoration").dataset.running === "false"`,
    );
    const before = await draws(app);
    // A hidden page has no display frames to count; timer turns stand in for them.
    await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      let left = 20;
      const step = () => (--left <= 0 ? done(true) : setTimeout(step, 16));
      step();`);
    expect(await draws(app)).toBe(before);
  });
});
