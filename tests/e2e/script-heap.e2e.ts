// The shell tells the page's script engine how much memory to size its heap by, through the
// environment the web process starts with; a value set before the program starts stands.
import { readFileSync } from "node:fs";
import { totalmem } from "node:os";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./harness";
import { pageProcess } from "./pageProcess";

const VARIABLE = "JSC_forceRAMSize";
const BUDGET = 2 * 1024 ** 3;

async function pageVariable(app: App): Promise<string | undefined> {
  await app.waitForLog("app_ready: entered");
  const page = pageProcess(app.pid);
  expect(page).not.toBeNull();
  const environment = readFileSync(`/proc/${page}/environ`, "utf8").split("\0");
  const entry = environment.find((e) => e.startsWith(`${VARIABLE}=`));
  return entry?.slice(VARIABLE.length + 1);
}

describe("the web process's script heap", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("is sized by the shell's budget on a machine with more memory", async () => {
    app = await App.start();
    const line = await app.waitForLog("script heap sized for");
    if (totalmem() > BUDGET) {
      expect(line).toContain(`sized for ${BUDGET / 1024 ** 2} MiB`);
      expect(await pageVariable(app)).toBe(String(BUDGET));
    } else {
      expect(line).toContain("sized for the machine");
      expect(await pageVariable(app)).toBeUndefined();
    }
  });

  it("keeps a size set before the program starts", async () => {
    app = await App.start({ env: { [VARIABLE]: "4294967296" } });
    const line = await app.waitForLog("script heap sized for");
    expect(line).toContain(`${VARIABLE}=4294967296 (set before start)`);
    expect(await pageVariable(app)).toBe("4294967296");
  });
});
