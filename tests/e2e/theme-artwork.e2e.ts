// The artwork of the commemorative and tribute themes in the real window, and the celebration
// that only an entry from another theme starts.
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { byId, waitUntil } from "./connectionPage";
import { App } from "./harness";

// Theme list positions: "system", the ten light themes, then the dark ones.
const LIST = {
  "jubilee-finals-2026": 10,
  dusk: 12,
  veyra: 15,
  "jubilee-finals-2026-dark": 16,
} as const;

async function chooseTheme(app: App, id: keyof typeof LIST): Promise<void> {
  await (await byId(app, "themeSelectInPanel")).click();
  await waitUntil(app, 'return !!document.getElementById("selectMenuList")');
  await app.driver
    .findElement(By.css(`#selectMenuList [data-index="${LIST[id]}"]`))
    .click();
  await waitUntil(
    app,
    "return document.body.dataset.theme === arguments[0]",
    `the theme ${id}`,
    id,
  );
}

async function openAppearance(app: App): Promise<void> {
  await (await byId(app, "settingsBtn")).click();
  await waitUntil(
    app,
    'return document.getElementById("settingsSection-appearance")?.getClientRects().length > 0',
    "the appearance section",
  );
}

const count = (app: App, css: string) =>
  app.driver.executeScript<number>(
    "return document.querySelectorAll(arguments[0]).length",
    css,
  );

// Long enough for a celebration to have shown itself: artwork, a frame and its 80 ms settle.
async function settle(app: App): Promise<void> {
  await app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    document.fonts.ready.then(() => {
      let frames = 20;
      const step = () => (--frames <= 0 ? setTimeout(() => done(true), 400) : requestAnimationFrame(step));
      requestAnimationFrame(step);
    });`);
}

describe("theme artwork", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForPage();
    await app.reload(
      `localStorage.setItem("serial.preferences.v2", JSON.stringify({ theme: "dusk" }))`,
    );
    await waitUntil(app, 'return document.body.dataset.theme === "dusk"');
  });
  afterAll(async () => app?.stop());

  it("celebrates the entry into a commemorative theme once, then leaves its emblem behind the workspace", async () => {
    expect(await count(app, ".theme-art-backdrop")).toBe(0);
    await openAppearance(app);
    await chooseTheme(app, "jubilee-finals-2026-dark");
    await waitUntil(
      app,
      'return !!document.querySelector(".jubilee-celebrate")',
    );
    expect(await count(app, ".jubilee-celebrate .confetti")).toBe(56);
    expect(
      await app.driver.executeScript(
        'return getComputedStyle(document.querySelector(".jubilee-celebrate")).pointerEvents',
      ),
    ).toBe("none");
    expect(await count(app, ".theme-art-backdrop svg")).toBe(2);
    expect(await count(app, ".settings-tabs .theme-art-tabs svg")).toBe(2);
    await waitUntil(
      app,
      'return !document.querySelector(".jubilee-celebrate")',
    );

    // From one commemorative theme to the other: no second celebration.
    await chooseTheme(app, "jubilee-finals-2026");
    await settle(app);
    expect(await count(app, ".jubilee-celebrate")).toBe(0);
  });

  it("does not celebrate a start in a commemorative theme", async () => {
    await app.reload();
    await waitUntil(
      app,
      'return document.body.dataset.theme === "jubilee-finals-2026"',
    );
    await settle(app);
    expect(await count(app, ".jubilee-celebrate")).toBe(0);
    expect(await count(app, ".theme-art-backdrop svg")).toBe(2);
  });

  it("draws the tribute corner piece in the empty receive area and drops the emblem", async () => {
    await openAppearance(app);
    await chooseTheme(app, "veyra");
    await waitUntil(
      app,
      'return !document.querySelector(".theme-art-backdrop")',
    );
    const corner = await app.driver.executeScript<{
      shown: boolean;
      pointer: string;
    }>(`
      const art = document.querySelector("#rxViews .rx-empty-art");
      return { shown: !!art && art.getClientRects().length > 0, pointer: getComputedStyle(art).pointerEvents };`);
    expect(corner).toEqual({ shown: true, pointer: "none" });
    expect(await count(app, ".settings-header .theme-art-landscape svg")).toBe(
      1,
    );
  });
});
