import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";

describe("start-up and the command bridge", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("shows the main window after app_ready and closes the splash", async () => {
    await app.waitForLog("app_ready: main.show ok");
    await app.waitForLog("app_ready: main.set_focus ok");
    await app.waitForLog("app_ready: window 'splash' closed (late)");
    const setup = app.log.findIndex((l) =>
      l.includes('setup: webview windows = ["main", "splash"]'),
    );
    const entered = app.log.findIndex((l) => l.includes("app_ready: entered"));
    expect(setup).toBeGreaterThanOrEqual(0);
    expect(entered).toBeGreaterThan(setup);
    expect(
      await app.driver.executeScript("return document.visibilityState"),
    ).toBe("visible");
    expect(
      await app.driver.executeScript(
        "return !!document.getElementById('vue-root')",
      ),
    ).toBe(true);
  });

  it("answers platform_info with the same object every time", async () => {
    const first = await app.invoke("platform_info");
    const second = await app.invoke("platform_info");
    expect(first).toEqual({
      ok: true,
      value: { isWin: false, isMac: false, version: "1.6.1" },
    });
    expect(second).toEqual(first);
  });

  it("refuses malformed messages, unknown commands and bad arguments with a text", async () => {
    const raw = async (message: unknown) => {
      const { reply } = (await app.postRaw(message)) as { reply: string };
      return JSON.parse(reply);
    };
    expect(await raw("not json")).toEqual({
      ok: false,
      invalid: "invalid message: not JSON",
    });
    expect(await raw(42)).toEqual({
      ok: false,
      invalid: "invalid message: expected a JSON text",
    });
    expect(await raw(JSON.stringify({ args: {} }))).toEqual({
      ok: false,
      invalid: "invalid message: missing command name `cmd`",
    });
    expect(await app.invoke("no_such_command")).toEqual({
      ok: false,
      invalid: "unknown command `no_such_command`",
    });
    const bad = await app.invoke("diag_log", { level: "info" });
    expect(bad).toEqual({
      ok: false,
      invalid:
        "invalid args `message` for command `diag_log`: command is missing required key message",
    });
    // The program is still answering after all of that.
    expect((await app.invoke("app_version")).ok).toBe(true);
  });

  it("forbids eval and inline scripts by the content policy", async () => {
    const outcome = await app.driver.executeScript<string>(
      `try { eval("1 + 1"); return "allowed"; } catch (e) { return e.name; }`,
    );
    expect(outcome).toBe("EvalError");
    const inline = await app.driver.executeAsyncScript<string>(
      `const done = arguments[arguments.length - 1];
       window.__inlineRan = false;
       const s = document.createElement("script");
       s.textContent = "window.__inlineRan = true";
       document.body.appendChild(s);
       setTimeout(() => done(String(window.__inlineRan)), 100);`,
    );
    expect(inline).toBe("false");
  });

  it("answers index.html for a path that names no asset", async () => {
    await app.driver.get("quillon://app/no/such/page");
    expect(await app.driver.getCurrentUrl()).toBe("quillon://app/no/such/page");
    expect(
      await app.driver.executeScript(
        "return !!document.getElementById('vue-root')",
      ),
    ).toBe(true);
    await app.driver.get("quillon://app/%2e%2e/%2e%2e/etc/passwd");
    const text = await app.driver.executeScript<string>(
      "return document.documentElement.outerHTML",
    );
    expect(text).not.toContain("root:x:0:0");
    expect(
      await app.driver.executeScript(
        "return !!document.getElementById('vue-root')",
      ),
    ).toBe(true);
  });

  it("keeps the page on its own origin", async () => {
    await app.driver.get("quillon://app/index.html");
    await app.driver.executeScript(
      `window.location.href = "https://example.invalid/";`,
    );
    await app.waitForLog("navigation: blocked https://example.invalid/");
    expect(await app.driver.getCurrentUrl()).toBe("quillon://app/index.html");
  });
});
