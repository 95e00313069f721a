import { afterAll, describe, expect, it } from "vitest";
import { App } from "./harness";
import { pageProcess } from "./pageProcess";

describe("a page whose process dies", () => {
  let app: App | undefined;
  afterAll(async () => app?.stop());

  it("comes back by itself while the program keeps running", async () => {
    app = await App.start();
    await app.waitForLog("app_ready: entered");
    const readyCount = () =>
      app!.log.filter((l) => l.includes("app_ready: entered")).length;
    const before = readyCount();
    const page = pageProcess(app.pid);
    expect(page).not.toBeNull();
    process.kill(page!, "SIGKILL");
    await app.waitForLog("crashed; reloading");
    const deadline = Date.now() + 30_000;
    while (readyCount() === before) {
      if (Date.now() > deadline) throw new Error("the page never came back");
      await app.waitForLog("app_ready: entered", 1000).catch(() => {});
      await new Promise((r) => setTimeout(r, 100));
    }
    expect(pageProcess(app.pid)).not.toBe(page);
  });
});
