import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { App, dataDir, removeHome } from "./harness";

const record = (home: string) => join(dataDir(home), "config/settings.json");

async function until(
  check: () => boolean,
  what: string,
  timeoutMs = 60_000,
): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`${what} never happened`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe("settings backup", () => {
  let app: App | undefined;
  let home: string | undefined;
  afterEach(async () => {
    await app?.stop();
    if (home) removeHome(home);
    app = home = undefined;
  });

  it("refills a lost web view storage from the backup before the interface reads it", async () => {
    app = await App.start();
    home = app.home;
    await app.waitForPage();
    const presets = Array.from({ length: 10 }, (_v, i) => ({
      name: i === 0 ? "ping" : "",
      data: i === 0 ? "AA 55" : "",
      hex: i === 0,
    }));
    await app.driver.executeScript(
      `localStorage.setItem("serialPresets", arguments[0]);
       const prefs = JSON.parse(localStorage.getItem("serial.preferences.v2") || "{}");
       localStorage.setItem("serial.preferences.v2", JSON.stringify({ ...prefs, language: "en" }));
       window.dispatchEvent(new Event("pagehide"));`,
      JSON.stringify(presets),
    );
    await until(
      () =>
        existsSync(record(home!)) &&
        readFileSync(record(home!), "utf8").includes('"serialPresets"'),
      "a backup holding the presets",
    );
    const backup = JSON.parse(readFileSync(record(home), "utf8"));
    expect(backup["serial.storage.version"]).toBe("2");
    expect(JSON.parse(backup.serialPresets)).toEqual(presets);

    await app.stop({ keepHome: true });
    rmSync(join(dataDir(home), "webview"), { recursive: true, force: true });

    app = await App.start({ home });
    await app.waitForLog("app_ready: main.show ok");
    await app.waitForPage();
    await app.waitForLog("settings_restore: ");
    const state = await app.driver.executeScript<
      Record<string, unknown>
    >(`return {
      presets: JSON.parse(localStorage.getItem("serialPresets")),
      language: JSON.parse(localStorage.getItem("serial.preferences.v2")).language,
      tab: document.getElementById("icoData").textContent.trim(),
      welcome: !!document.getElementById("welcomeScreen"),
    }`);
    expect(state).toEqual({
      presets,
      language: "en",
      tab: "Data",
      welcome: false,
    });
  });

  it("starts fresh from a damaged backup and leaves it for a later look", async () => {
    app = await App.start({ firstRun: true });
    home = app.home;
    await app.waitForPage();
    await app.stop({ keepHome: true });
    rmSync(join(dataDir(home), "webview"), { recursive: true, force: true });
    const { writeFileSync } = await import("node:fs");
    writeFileSync(record(home), '{"serial.welcome.completed.v1":"do');

    app = await App.start({ home });
    await app.waitForLog("settings_restore: ");
    await app.waitForPage();
    expect(
      await app.driver.executeScript(
        `return !!document.getElementById("welcomeScreen")`,
      ),
    ).toBe(true);
    expect(app.log.some((l) => l.includes("[WARN] settings_restore:"))).toBe(
      true,
    );
  });
});
