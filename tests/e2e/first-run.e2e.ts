import { By } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./harness";

async function waitFor<T>(
  app: App,
  script: string,
  what: string,
  ...args: unknown[]
): Promise<T> {
  let value: T | undefined;
  await app.driver.wait(
    async () => {
      value = await app.driver.executeScript<T>(script, ...args);
      return Boolean(value);
    },
    30_000,
    what,
  );
  return value as T;
}

const tocTexts = (app: App) =>
  waitFor<string[]>(
    app,
    `const links = [...document.querySelectorAll("#helpToc a")].map((a) => a.textContent.trim());
     return links.length > 0 ? links : null;`,
    "the help's table of contents",
  );

describe("first start and the help", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("welcomes a new user, applies the chosen language and look, then shows English help", async () => {
    app = await App.start({ firstRun: true });
    await app.waitForLog("app_ready: main.show ok");
    await app.waitForPage();
    const driver = app.driver;
    expect(
      await waitFor<string>(
        app,
        `return document.querySelector("#welcomeScreen #welcomeHeading")?.textContent.trim()`,
        "the welcome screen",
      ),
    ).toBe("你好");
    expect(
      await driver.executeScript(
        `return document.querySelector(".main-shell").hasAttribute("inert")`,
      ),
    ).toBe(true);

    await waitFor(
      app,
      `return document.getElementById("welcomeContinue")?.disabled === false`,
      "the continue button to be enabled",
    );
    await driver.findElement(By.id("welcomeContinue")).click();
    await waitFor(
      app,
      `return document.getElementById("welcomeLanguage")`,
      "the settings page of the welcome",
    );
    await driver
      .findElement(By.css("#welcomeLanguage option[value=en]"))
      .click();
    expect(
      await waitFor<string>(
        app,
        `const h = document.getElementById("welcomeHeading"); return h?.textContent.trim() === "Settings" && h.textContent.trim()`,
        "the welcome in English",
      ),
    ).toBe("Settings");
    await driver
      .findElement(By.xpath("//input[@data-appearance='dark']/.."))
      .click();
    // The buttons wait for the page's entrance to finish.
    await waitFor(
      app,
      `return document.getElementById("welcomeStart")?.disabled === false`,
      "the start button to be enabled",
    );
    await driver.findElement(By.id("welcomeStart")).click();
    await waitFor(
      app,
      `return !document.getElementById("welcomeScreen")`,
      "the welcome to go",
    );
    expect(
      await driver.executeScript(`return document.activeElement?.id`),
    ).toBe("connectBtn");

    const state = await driver.executeScript<Record<string, unknown>>(`return {
      theme: document.body.dataset.theme,
      lang: document.documentElement.lang,
      tab: document.getElementById("icoData").textContent.trim(),
      inert: document.querySelector(".main-shell").hasAttribute("inert"),
      prefs: JSON.parse(localStorage.getItem("serial.preferences.v2")),
      flag: localStorage.getItem("serial.welcome.completed.v1"),
    }`);
    expect(state).toMatchObject({
      theme: "dark",
      lang: "en",
      tab: "Data",
      inert: false,
      prefs: { theme: "dark", language: "en" },
      flag: "done",
    });

    await driver.findElement(By.id("icoHelp")).click();
    expect(await tocTexts(app)).toEqual([
      "Serial port and data",
      "Filtering, search and the data stream",
      "Waveform plotting",
      "Capture and replay",
      "Settings, themes and updates",
      "Keyboard shortcuts",
    ]);
    expect(
      await driver.executeScript(
        `return document.querySelectorAll("#helpArticle table").length`,
      ),
    ).toBeGreaterThanOrEqual(3);
  });

  it("shows a returning user no welcome and the help in Chinese, with working contents links", async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await app.waitForPage();
    const driver = app.driver;
    expect(
      await driver.executeScript(
        `return !!document.getElementById("welcomeScreen")`,
      ),
    ).toBe(false);
    await driver.findElement(By.id("icoHelp")).click();
    expect(await tocTexts(app)).toEqual([
      "串口与数据",
      "筛选、搜索与数据流",
      "波形绘制",
      "抓包与回放",
      "设置、主题与更新",
      "键盘快捷键",
    ]);
    await driver.findElement(By.css("#helpToc li:nth-child(6) a")).click();
    await waitFor(
      app,
      `const a = document.querySelector("#helpArticle");
       const h = document.getElementById("help-h2-6");
       const offset = h.getBoundingClientRect().top - a.getBoundingClientRect().top;
       const atEnd = a.scrollHeight - a.scrollTop - a.clientHeight <= 2;
       return (Math.abs(offset - 24) <= 2 || atEnd) &&
         document.querySelector("#helpToc li:nth-child(6) a").getAttribute("aria-current") === "location";`,
      "the shortcuts section in view and marked",
    );
  });
});
