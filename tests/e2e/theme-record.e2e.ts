import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./harness";

// Waits until `path` holds a text containing `part`; returns the text.
async function recordWith(path: string, part: string): Promise<string> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    let text = "";
    try {
      text = readFileSync(path, "utf8");
    } catch {
      // not written yet
    }
    if (text.includes(part)) return text;
    if (Date.now() > deadline)
      throw new Error(`${path} never held ${part}; it holds "${text}"`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const configDir = (home: string) =>
  join(home, ".local/share/com.quillon.app/config");

describe("theme record behind the splash colours (a pool command)", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("answers stored colours, defaults for invalid ones, and records a theme change", async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    // The page records the theme it applied at start.
    const record = join(configDir(app.home), "theme.json");
    expect(await recordWith(record, '"theme":"light"')).toBe(
      '{"theme":"light","bg":"#ffffff","fg":"#1d1d1f"}',
    );
    writeFileSync(record, '{"theme":"dark","bg":"#1E1E1E","fg":"red"}');

    expect(await app.invoke("get_splash_colors")).toEqual({
      ok: true,
      value: { bg: "#1E1E1E", fg: "#1d1d1f" },
    });
    expect(
      await app.invoke("theme_change", {
        name: "light",
        bg: "#ffffff",
        fg: "#000000",
      }),
    ).toEqual({
      ok: true,
      value: null,
    });
    expect(readFileSync(join(configDir(app.home), "theme.json"), "utf8")).toBe(
      '{"theme":"light","bg":"#ffffff","fg":"#000000"}',
    );
    // Many pool replies in flight at once all come back.
    const replies = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      Promise.all(Array.from({ length: 200 }, () => window.__quillon.invoke("get_splash_colors")))
        .then((all) => done(JSON.stringify(all.map((r) => r.ok && r.value.bg))));`);
    expect(JSON.parse(replies)).toEqual(Array(200).fill("#ffffff"));
  });

  it("moves a record left in the old folder into the config folder", async () => {
    const home = mkdtempSync(join(tmpdir(), "quillon-e2e-"));
    const legacy = join(home, ".config/com.quillon.app");
    mkdirSync(legacy, { recursive: true });
    writeFileSync(
      join(legacy, "theme.json"),
      '{"theme":"dark","bg":"#000000","fg":"#ffffff"}',
    );
    app = await App.start({ home });
    await app.waitForLog("app_ready: main.show ok");
    // The page's first theme write finds the old record, moves it and writes over it.
    await recordWith(join(configDir(home), "theme.json"), '"theme":"light"');
    expect(existsSync(join(legacy, "theme.json"))).toBe(false);
    expect(existsSync(legacy)).toBe(false);
  });
});
