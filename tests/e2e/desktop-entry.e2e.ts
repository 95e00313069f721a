// The desktop entry finds the program's window: the main window's X11 class is the entry's
// StartupWMClass, so launchers and task bars show the entry's name and icon for it.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";

const entry = readFileSync(
  new URL("../../packaging/com.quillon.app.desktop", import.meta.url),
  "utf8",
);

function windowClassesNow(title: string): string[] {
  const tree = execFileSync("xwininfo", ["-root", "-tree"], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "ignore"],
  });
  const ids = tree
    .split("\n")
    .filter((line) => line.includes(`"${title}"`))
    .map((line) => line.trim().split(/\s+/)[0]);
  return ids.map((id) =>
    execFileSync("xprop", ["-id", id, "WM_CLASS"], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    }).trim(),
  );
}

// A window that goes away while the tree is read (the splash closing) fails that reading; the
// next one sees the tree without it.
async function windowClasses(title: string): Promise<string[]> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    try {
      return windowClassesNow(title);
    } catch (e) {
      if (Date.now() > deadline) throw e;
      await new Promise((r) => setTimeout(r, 50));
    }
  }
}

describe("the window and the desktop entry", () => {
  let app: App;

  beforeAll(async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("carries the entry's window class", async () => {
    const wmClass = /^StartupWMClass=(.+)$/m.exec(entry)?.[1];
    expect(wmClass).toBe("Quillon");
    expect(await windowClasses("Quillon")).toContain(
      `WM_CLASS(STRING) = "com.quillon.app", "${wmClass}"`,
    );
  });
});
