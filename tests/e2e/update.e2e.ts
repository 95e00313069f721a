import { By } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { waitUntil } from "./connectionPage";
import { Feed } from "./feed";
import { App } from "./harness";

const pageReady =
  'return document.readyState === "complete" && !!window.__quillon && !!document.getElementById("settingsBtn")';

// Waits until the element shows `expected` (a text or a pattern).
async function showsText(
  app: App,
  selector: string,
  expected: string | RegExp,
): Promise<void> {
  const source = typeof expected === "string" ? null : expected.source;
  await waitUntil(
    app,
    `const el = document.querySelector(arguments[0]);
     const text = el ? el.textContent.trim() : null;
     return text !== null && (arguments[2] !== null ? new RegExp(arguments[2]).test(text) : text === arguments[1]);`,
    async () =>
      `${selector} to show ${String(expected)}, it shows ${await app.driver.executeScript<string>(
        'const el = document.querySelector(arguments[0]); return el ? el.textContent : "nothing";',
        selector,
      )}`,
    selector,
    typeof expected === "string" ? expected : null,
    source,
  );
}

// Waits until the program has written at least `count` lines containing `part`.
async function logCount(app: App, part: string, count: number): Promise<void> {
  const deadline = Date.now() + 20_000;
  while (app.log.filter((l) => l.includes(part)).length < count) {
    if (Date.now() > deadline)
      throw new Error(
        `fewer than ${count} lines "${part}":\n${app.log.join("\n")}`,
      );
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe("update check and release notes", () => {
  let app: App | undefined;
  let feed: Feed | undefined;
  afterEach(async () => {
    await app?.stop();
    await feed?.stop();
    app = feed = undefined;
  });

  it("shows 'up to date', then the offered version, against the local feed", async () => {
    feed = await Feed.start();
    app = await App.start({ env: feed.env() });
    await app.waitForLog("app_ready: main.show ok");
    await app.reload('localStorage.setItem("serialLang", "en")');
    await waitUntil(app, pageReady);
    // A development build does not check on its own.
    expect(feed.requests).toBe(0);

    await app.driver.executeScript('location.hash = "#about";');
    await waitUntil(app, 'return !!document.getElementById("updateCheckBtn")');
    await app.driver.findElement(By.id("updateCheckBtn")).click();
    await showsText(app, ".update-status", "You are up to date");

    feed.version = "1.7.0";
    await app.driver.findElement(By.id("updateCheckBtn")).click();
    await showsText(app, ".update-available", "New version available 1.7.0");
    await showsText(
      app,
      ".update-note",
      "Please update this build from the download page.",
    );
    await showsText(app, "#updateInstallBtn", "Open release downloads");
    const settings = app.driver.findElement(By.id("settingsBtn"));
    expect(await settings.getAttribute("title")).toBe(
      "New version available 1.7.0",
    );
    expect(await settings.findElements(By.css(".update-marker"))).toHaveLength(
      1,
    );
    expect(feed.requests).toBe(2);

    // The button opens the release page of that version, and only release pages open.
    await app.driver.findElement(By.id("updateInstallBtn")).click();
    await app.waitForLog(
      "open_url: https://quillon.example/releases/tag/v1.7.0",
    );
    expect(
      await app.invoke("open_url", {
        url: "https://elsewhere.example/releases/tag/v1.7.0",
      }),
    ).toEqual({
      ok: false,
      error: {
        code: "error.update",
        params: { detail: "Invalid release URL" },
      },
    });
    expect(app.log.filter((l) => l.includes("open_url: "))).toHaveLength(1);
  });

  it("shows the release notes once after the stored version changes", async () => {
    feed = await Feed.start();
    app = await App.start({ env: feed.env("deb") });
    await app.waitForLog("app_ready: main.show ok");
    // A fresh installation: no notes, but the start-up check runs.
    await logCount(app, "updater: no newer version", 1);
    expect(
      await app.driver.executeScript(
        'return document.querySelector(".tb-modal")',
      ),
    ).toBeNull();

    await app.reload('localStorage.setItem("serial.lastVersion", "1.6.0")');
    await waitUntil(app, pageReady);
    await showsText(app, ".tb-modal-title", "已更新到 v1.6.1");
    await showsText(app, ".tb-modal-message", "本次更新内容：");
    await showsText(app, ".tb-modal-detail", /^New features\n- /);
    await app.driver.findElement(By.css(".tb-modal-ok")).click();
    await waitUntil(app, 'return !document.querySelector(".tb-modal")');
    expect(
      await app.driver.executeScript(
        'return localStorage.getItem("serial.lastVersion")',
      ),
    ).toBe("1.6.1");

    await app.reload();
    await waitUntil(app, pageReady);
    // The third start's check comes after its notes would have been shown.
    await logCount(app, "updater: no newer version", 3);
    expect(
      await app.driver.executeScript(
        'return document.querySelector(".tb-modal")',
      ),
    ).toBeNull();
  });
});
