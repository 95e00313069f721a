// The packaged build of the program (the one the .deb installs, linked beside QUILLON_BIN) in its
// window: it calls itself a Linux deb package and offers updates only as downloads.
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { waitUntil } from "./connectionPage";
import { App } from "./harness";

const packaged = join(
  dirname(process.env.QUILLON_BIN ?? ""),
  "packaged",
  "quillon",
);

describe("the packaged program", () => {
  let app: App;

  beforeAll(async () => {
    expect(existsSync(packaged), `${packaged} is built with the program`).toBe(
      true,
    );
    app = await App.start({ binary: packaged });
    await app.waitForLog("app_ready: main.show ok");
    await app.reload('localStorage.setItem("serialLang", "en")');
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("reports the deb packaging on the About page", async () => {
    const answer = await app.invoke("distribution");
    expect(answer).toEqual({ ok: true, value: "deb" });
    await app.driver.executeScript('location.hash = "#about";');
    const about = await waitUntil<string>(
      app,
      'const el = document.querySelector(".about-version"); return el && el.textContent.trim()',
      "the About page's version line",
    );
    expect(about).toBe("1.6.1 · Linux deb package");
  });
});
