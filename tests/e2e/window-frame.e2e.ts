import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { App } from "./harness";

// Needs a window manager on the display (openbox) for minimise and maximise to act.
async function until<T>(read: () => Promise<T>, wanted: T): Promise<T> {
  let value = await read();
  for (let i = 0; i < 100 && value !== wanted; i++) {
    await new Promise((r) => setTimeout(r, 50));
    value = await read();
  }
  return value;
}

describe("main window frame", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
  });
  afterAll(async () => {
    await app?.stop();
  });

  const script = <T>(code: string) => app.driver.executeScript<T>(code);

  it("switches the right panel on a tab click", async () => {
    const shown = () =>
      script<string[]>(
        `return ["panelData", "panelChart", "panelHelp"].filter((id) => !document.getElementById(id).hidden)`,
      );
    expect(await shown()).toEqual(["panelData"]);
    await app.driver.findElement(By.id("icoChart")).click();
    expect(await shown()).toEqual(["panelChart"]);
    await app.driver.findElement(By.id("icoHelp")).click();
    expect(await shown()).toEqual(["panelHelp"]);
    await app.driver.findElement(By.id("icoData")).click();
    expect(await shown()).toEqual(["panelData"]);
  });

  it("maximises and restores, re-labelling the button", async () => {
    const title = () =>
      app.driver.findElement(By.id("winMaximizeBtn")).getAttribute("title");
    expect(await title()).toBe("最大化");
    await app.driver.findElement(By.id("winMaximizeBtn")).click();
    expect(await until(title, "还原")).toBe("还原");
    // The window manager may still be placing the maximised window, and ignores a restore
    // asked in the middle of it: wait until the window fills the screen.
    const fills = () =>
      script<boolean>("return window.innerWidth >= screen.availWidth - 2");
    expect(await until(fills, true)).toBe(true);
    await app.driver.findElement(By.id("winMaximizeBtn")).click();
    expect(await until(title, "最大化")).toBe("最大化");
  });

  it("shows the title bar in English when the language preference is en", async () => {
    await app.reload(
      `localStorage.setItem("serial.preferences.v2", '{"language":"en"}')`,
    );
    // The old document's nodes go stale while the page reloads.
    const tab = () =>
      app.driver
        .findElement(By.id("icoData"))
        .getText()
        .catch(() => "");
    expect(await until(tab, "Data")).toBe("Data");
    expect(
      await app.driver.findElement(By.id("winCloseBtn")).getAttribute("title"),
    ).toBe("Close");
  });

  it("minimises, then closes and ends the page", async () => {
    // A driver click waits for the window to be interactable; a minimised one never is.
    await script(`document.getElementById("winMinimizeBtn").click()`);
    expect(
      await until(() => script<boolean>("return document.hidden"), true),
    ).toBe(true);
    await script(`document.getElementById("winCloseBtn").click()`).catch(
      () => {},
    );
    const gone = await until(
      () =>
        script<number>("return 1").then(
          () => false,
          () => true,
        ),
      true,
    );
    expect(gone).toBe(true);
  });
});
