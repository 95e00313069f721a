import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";
import { RELEASE_BASE_URL } from "./build";

async function load() {
  vi.resetModules();
  return import("./updateApi");
}

describe("update client in the shell", () => {
  let shell: FakeShell;

  beforeEach(() => {
    localStorage.clear();
    shell = installFakeShell();
  });
  afterEach(removeFakeShell);

  it("fails with the unconfigured text when the build has no signing key", async () => {
    shell.handlers.set("updater_configured", () => ({
      ok: true,
      value: false,
    }));
    const { updateCheck } = await load();
    await expect(updateCheck()).rejects.toThrow(
      "当前版本未配置更新签名，暂不支持在线更新。",
    );
    expect(shell.names()).toEqual(["updater_configured"]);
  });

  it("returns the offer with its release page and installs with progress, then restarts", async () => {
    shell.handlers.set("updater_configured", () => ({ ok: true, value: true }));
    shell.handlers.set("updater_check", () => ({
      ok: true,
      value: { version: "1.7.0" },
    }));
    shell.handlers.set("updater_install", () => "pending");
    const { updateCheck, updateInstall } = await load();
    expect(await updateCheck()).toEqual({
      version: "1.7.0",
      url: `${RELEASE_BASE_URL}/tag/v1.7.0`,
    });
    const reports: unknown[] = [];
    const install = updateInstall((p) => reports.push(p));
    await flush();
    shell.emit("updater:progress", { event: "Started", contentLength: 10 });
    shell.emit("updater:progress", { event: "Progress", chunkLength: 4 });
    shell.emit("updater:progress", { event: "Progress", chunkLength: 6 });
    shell.emit("updater:progress", { event: "Finished" });
    shell.pending("updater_install")?.resolve({ ok: true, value: null });
    await install;
    expect(reports).toEqual([
      { done: 0, total: 10 },
      { done: 4, total: 10 },
      { done: 10, total: 10 },
      { done: 10, total: 10 },
    ]);
    expect(shell.names().slice(-1)).toEqual(["app_restart"]);
  });

  it("refuses to install without a kept offer", async () => {
    const { updateInstall } = await load();
    await expect(updateInstall(() => {})).rejects.toThrow("更新失败，请重试");
  });

  it.each([
    [RELEASE_BASE_URL, true],
    [`${RELEASE_BASE_URL}/tag/v1.7.0`, true],
    [`${RELEASE_BASE_URL}evil`, false],
    ["https://elsewhere.example/releases", false],
  ])("opens %s only under the release page base: %s", async (url, allowed) => {
    const { openRelease } = await load();
    const result = openRelease(url);
    if (allowed) {
      await result;
      expect(shell.calls.at(-1)).toMatchObject({
        cmd: "open_url",
        args: { url },
      });
    } else {
      await expect(result).rejects.toThrow("Invalid release URL");
    }
  });
});
