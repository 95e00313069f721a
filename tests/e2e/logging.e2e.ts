import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { App, dataDir } from "./harness";

const LINE =
  /^\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[quillon_lib\]\[(ERROR|WARN|INFO|DEBUG|TRACE)\] /;

describe("the application log", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("writes standard output and the log file, forwards page records and keeps the user's settings", async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await app.waitForPage();
    const file = join(dataDir(app.home), "logs/Quillon.log");
    expect(await app.invoke("log_file")).toEqual({ ok: true, value: file });
    const started = app.log.find((l) => l.includes("app_ready: entered"));
    expect(started).toMatch(LINE);

    expect(
      await app.invoke("diag_log", { level: "warn", message: "probe one" }),
    ).toEqual({ ok: true, value: null });
    await app.waitForLog("[WARN] [renderer] probe one");
    expect(readFileSync(file, "utf8")).toContain(
      "[quillon_lib][WARN] [renderer] probe one\n",
    );

    expect(
      await app.invoke("log_configure", { level: "trace", file: true }),
    ).toEqual({
      ok: false,
      error: { code: "error.log.level", params: { detail: "trace" } },
    });
    expect(
      await app.invoke("log_configure", { level: "debug", file: false }),
    ).toEqual({ ok: true, value: null });
    const diagnostics = join(dataDir(app.home), "config/diagnostics.json");
    expect(readFileSync(diagnostics, "utf8")).toBe(
      '{"level":"debug","file":false}',
    );
    await app.invoke("diag_log", { level: "debug", message: "probe two" });
    await app.waitForLog("[DEBUG] [renderer] probe two");
    expect(readFileSync(file, "utf8")).not.toContain("probe two");
    expect(existsSync(file)).toBe(true);
  });
});
