// The shell tells the page's script engine how to manage its heap, through the environment the
// web process starts with; values set before the program starts stand.
import { readFileSync } from "node:fs";
import { totalmem } from "node:os";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./harness";
import { pageProcess } from "./pageProcess";

const MEMORY = "JSC_forceRAMSize";
const GENERATIONAL = "JSC_useGenerationalGC";
const BUDGET = 2 * 1024 ** 3;

async function pageVariables(app: App): Promise<Map<string, string>> {
  await app.waitForLog("app_ready: entered");
  const page = pageProcess(app.pid);
  expect(page).not.toBeNull();
  const entries = readFileSync(`/proc/${page}/environ`, "utf8")
    .split("\0")
    .filter((e) => e.startsWith("JSC_"))
    .map((e): [string, string] => [
      e.slice(0, e.indexOf("=")),
      e.slice(e.indexOf("=") + 1),
    ]);
  return new Map(entries);
}

describe("the web process's script heap", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("is collected whole and sized by the shell's budget", async () => {
    app = await App.start();
    const line = await app.waitForLog("script heap");
    const page = await pageVariables(app);
    expect(line).toContain(`${GENERATIONAL}=0`);
    expect(page.get(GENERATIONAL)).toBe("0");
    if (totalmem() > BUDGET) {
      expect(line).toContain(`${MEMORY}=${BUDGET}`);
      expect(line).toContain("(2 set here)");
      expect(page.get(MEMORY)).toBe(String(BUDGET));
    } else {
      expect(line).toContain(`${MEMORY}=(engine default)`);
      expect(page.has(MEMORY)).toBe(false);
    }
  });

  it("keeps what was set before the program starts", async () => {
    app = await App.start({
      env: { [MEMORY]: "4294967296", [GENERATIONAL]: "1" },
    });
    const line = await app.waitForLog("script heap");
    expect(line).toContain(
      `${MEMORY}=4294967296 ${GENERATIONAL}=1 (0 set here)`,
    );
    const page = await pageVariables(app);
    expect(page.get(MEMORY)).toBe("4294967296");
    expect(page.get(GENERATIONAL)).toBe("1");
  });
});
