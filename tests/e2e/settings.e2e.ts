import { readFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { byId, waitUntil } from "./connectionPage";
import { App } from "./harness";

const themeRecord = (home: string) =>
  join(home, ".local/share/com.quillon.app/config/theme.json");

async function ready(app: App): Promise<void> {
  await app.waitForLog("app_ready: main.show ok");
  await waitUntil(
    app,
    'return !!window.__quillon && !!document.getElementById("settingsBtn")',
    "the page to be ready",
  );
}

// Reloads the page in English and waits for the new page, not the one going away.
async function reloadInEnglish(app: App): Promise<void> {
  await app.driver.executeScript(
    'window.__leaving = true; localStorage.setItem("serialLang", "en"); location.reload();',
  );
  await waitUntil(
    app,
    `return !window.__leaving && document.readyState === "complete" && !!window.__quillon &&
       document.getElementById("settingsBtn")?.title === "Settings"`,
    "the reloaded page in English",
  );
}

async function openSettings(app: App, section: string): Promise<void> {
  await (await byId(app, "settingsBtn")).click();
  await waitUntil(
    app,
    'const p = document.getElementById("settingsPanel"); return !!p && p.getClientRects().length > 0',
    "the settings dialog to show",
  );
  await (await byId(app, `settingsTab-${section}`)).click();
  await waitUntil(
    app,
    "return document.getElementById(arguments[0]).getClientRects().length > 0",
    `the ${section} section`,
    `settingsSection-${section}`,
  );
}

// Text read from the page, independent of the dialog's fade-in.
const textOf = (app: App, selector: string) =>
  app.driver.executeScript<string>(
    "return document.querySelector(arguments[0]).textContent.trim()",
    selector,
  );

async function closeByEscape(app: App): Promise<void> {
  await app.driver.switchTo().activeElement().sendKeys(Key.ESCAPE);
  await waitUntil(
    app,
    'return document.getElementById("settingsPanel").getClientRects().length === 0',
    "the dialog to close",
  );
}

async function attribute(app: App, id: string, name: string): Promise<string> {
  return (await (await byId(app, id)).getAttribute(name)) ?? "";
}

// The colour an element is drawn on: its own background or the nearest painted ancestor's.
const drawnOn = (app: App, selector: string) =>
  app.driver.executeScript<string>(
    `for (let el = document.querySelector(arguments[0]); el; el = el.parentElement) {
       const bg = getComputedStyle(el).backgroundColor;
       if (bg !== "rgba(0, 0, 0, 0)" && bg !== "transparent") return bg;
     }
     return "";`,
    selector,
  );

// Waits until `path` holds a text that `done` accepts; returns that text.
async function fileText(
  path: string,
  done: (text: string) => boolean,
): Promise<string> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    let text = "";
    try {
      text = readFileSync(path, "utf8");
    } catch {
      // not written yet
    }
    if (done(text) || Date.now() > deadline) return text;
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe("settings dialog in the program", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("switches the language to English at once and keeps it after a restart", async () => {
    app = await App.start();
    await ready(app);
    expect(await attribute(app, "settingsBtn", "title")).toBe("设置");
    await openSettings(app, "appearance");
    await app.driver
      .findElement(
        By.css('#settingsSection-appearance [role="radio"][title="English"]'),
      )
      .click();
    await waitUntil(
      app,
      'return document.getElementById("settingsBtn").title === "Settings"',
      "the title bar in English",
    );
    expect(await textOf(app, "#settingsTab-appearance")).toBe("Appearance");
    expect(
      await app.driver.executeScript<string>(
        'return JSON.parse(localStorage.getItem("serial.preferences.v2")).language',
      ),
    ).toBe("en");

    // Escape closes the dialog and gives the focus back to the settings button.
    await closeByEscape(app);
    expect(
      await app.driver.executeScript("return document.activeElement.id"),
    ).toBe("settingsBtn");

    const home = app.home;
    await app.stop({ keepHome: true });
    app = await App.start({ home });
    await ready(app);
    expect(await attribute(app, "settingsBtn", "title")).toBe("Settings");
  });

  it("applies a dark theme to the receive area and the chart and records it for the splash", async () => {
    app = await App.start();
    await ready(app);
    expect(await drawnOn(app, "#receiveArea")).toBe("rgb(255, 255, 255)");
    await openSettings(app, "appearance");
    // The drop-down list: Escape closes only the list, then a click on an entry chooses it.
    const listShown = 'return !!document.getElementById("selectMenuList")';
    await (await byId(app, "themeSelectInPanel")).click();
    await waitUntil(app, listShown, "the theme list");
    await app.driver.switchTo().activeElement().sendKeys(Key.ESCAPE);
    await waitUntil(app, `return !${listShown.slice(7)}`, "the list to close");
    expect(
      await app.driver.executeScript(
        'return document.getElementById("settingsPanel").getClientRects().length > 0',
      ),
    ).toBe(true);
    await (await byId(app, "themeSelectInPanel")).click();
    await waitUntil(app, listShown, "the theme list again");
    // "dark" follows "system" and the ten light themes.
    await app.driver
      .findElement(By.css('#selectMenuList [data-index="11"]'))
      .click();
    await waitUntil(
      app,
      'return document.body.dataset.theme === "dark"',
      "the dark theme",
    );
    expect(await drawnOn(app, "#receiveArea")).toBe("rgb(28, 28, 30)");
    expect(
      await app.driver.executeScript<string>(
        'return getComputedStyle(document.body).getPropertyValue("--receive-tx-color").trim()',
      ),
    ).toBe("#80b5ff");
    const record = await fileText(themeRecord(app.home), (t) =>
      t.includes('"dark"'),
    );
    expect(record).toBe('{"theme":"dark","bg":"#1c1c1e","fg":"#e5e5e7"}');

    await closeByEscape(app);
    await (await byId(app, "icoChart")).click();
    // The chart's corner pixel is drawn in the dark background.
    await waitUntil(
      app,
      `const c = document.querySelector(".wave-canvas");
       if (!c || c.width === 0) return false;
       const d = c.getContext("2d").getImageData(2, 2, 1, 1).data;
       return d[0] === 28 && d[1] === 28 && d[2] === 30;`,
      "the chart drawn on #1c1c1e",
    );
  });

  it("records a new binding, takes it from its old action and runs it", async () => {
    app = await App.start();
    await ready(app);
    await reloadInEnglish(app);
    await openSettings(app, "shortcuts");
    const button = app.driver.findElement(
      By.css('[data-binding="toggleHelp"]'),
    );
    await button.click();
    await waitUntil(
      app,
      'return document.querySelector("[data-binding=toggleHelp]").textContent.trim() === "Press a shortcut…"',
      "recording",
    );
    await button.sendKeys(Key.chord(Key.CONTROL, "o"));
    await waitUntil(
      app,
      'return document.querySelector("[data-binding=toggleHelp]").textContent.trim() === "Ctrl+O"',
      "the new binding",
    );
    expect(await textOf(app, "#shortcutConflict")).toBe(
      "Replaced conflicting shortcut: Connect or disconnect",
    );
    expect(
      await app.driver.executeScript<string>(
        'return JSON.parse(localStorage.getItem("serial.shortcuts")).togglePort',
      ),
    ).toBe("");

    // While the dialog is open the binding rests; after closing it, Ctrl+O shows help.
    await closeByEscape(app);
    await app.driver
      .switchTo()
      .activeElement()
      .sendKeys(Key.chord(Key.CONTROL, "o"));
    await waitUntil(
      app,
      'return document.getElementById("icoHelp").getAttribute("aria-selected") === "true"',
      "the help tab",
    );
    // Ctrl+, opens the dialog and closes it again.
    await app.driver
      .switchTo()
      .activeElement()
      .sendKeys(Key.chord(Key.CONTROL, ","));
    await waitUntil(
      app,
      'return document.getElementById("settingsPanel").getClientRects().length > 0',
      "the dialog to open by its shortcut",
    );
    await app.driver
      .switchTo()
      .activeElement()
      .sendKeys(Key.chord(Key.CONTROL, ","));
    await waitUntil(
      app,
      'return document.getElementById("settingsPanel").getClientRects().length === 0',
      "the dialog to close by its shortcut",
    );
  });
});
