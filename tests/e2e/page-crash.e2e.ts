import { readdirSync, readFileSync } from "node:fs";
import { afterAll, describe, expect, it } from "vitest";
import { App } from "./harness";

interface ProcessEntry {
  pid: number;
  ppid: number;
  comm: string;
}

function processes(): ProcessEntry[] {
  const found: ProcessEntry[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // "pid (comm) state ppid ..."; comm may hold spaces, so read after the last ")".
      const comm = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      found.push({ pid: Number(entry), ppid, comm });
    } catch {
      // the process ended while we looked
    }
  }
  return found;
}

// The web process among the program's descendants (a sandbox may stand between them).
function pageProcess(root: number): number | null {
  const all = processes();
  const family = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all)
      if (family.has(p.ppid) && !family.has(p.pid)) {
        family.add(p.pid);
        grew = true;
      }
  }
  const page = all.find(
    (p) => family.has(p.pid) && p.comm.startsWith("WebKitWebProces"),
  );
  return page?.pid ?? null;
}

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
