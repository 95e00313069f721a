import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";
import { RELEASE_BASE_URL } from "../core/build";

async function load() {
  vi.resetModules();
  const { createPinia, setActivePinia } = await import("pinia");
  setActivePinia(createPinia());
  const { useUpdateStore } = await import("./updateStore");
  return useUpdateStore();
}

const ok = (value: unknown) => ({ ok: true as const, value });

describe("update store", () => {
  let shell: FakeShell;
  let warn: ReturnType<typeof vi.spyOn>;

  beforeEach(() => {
    localStorage.clear();
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("updater_configured", () => ok(true));
    shell.handlers.set("distribution", () => ok("deb"));
    warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  });
  afterEach(() => {
    removeFakeShell();
    warn.mockRestore();
  });

  it("finds an offered version, then none", async () => {
    const update = await load();
    shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
    await update.check();
    expect(update.state).toBe("available");
    expect(update.available).toEqual({
      version: "1.7.0",
      url: `${RELEASE_BASE_URL}/tag/v1.7.0`,
    });
    expect(update.distribution).toBe("deb");
    expect(update.manual).toBe(true);
    shell.handlers.set("updater_check", () => ok(null));
    await update.check();
    expect(update.state).toBe("latest");
    expect(update.available).toBeNull();
  });

  it("shows the unconfigured text unchanged on a manual check", async () => {
    shell.handlers.set("updater_configured", () => ok(false));
    const update = await load();
    await update.check();
    expect(update.state).toBe("failed");
    expect(update.error).toBe("当前版本未配置更新签名，暂不支持在线更新。");
  });

  it("maps a failed check and logs it to the core", async () => {
    shell.handlers.set("updater_check", () => ({
      ok: false,
      error: {
        code: "error.update",
        params: {
          detail:
            "Could not fetch a valid release JSON from the remote: HTTP 404",
        },
      },
    }));
    const update = await load();
    await update.check();
    expect(update.state).toBe("failed");
    expect(update.error).toBe("更新源暂不可用，请稍后重试。");
    const logged = shell.calls.find((c) => c.cmd === "diag_log");
    expect(logged?.args.level).toBe("warn");
    expect(String(logged?.args.message)).toMatch(
      /^update check: .*release JSON/,
    );
  });

  it("is busy while checking, so a second check does nothing", async () => {
    shell.handlers.set("updater_check", () => "pending");
    const update = await load();
    const first = update.check();
    await flush();
    expect(update.busy).toBe(true);
    await update.check();
    expect(shell.names().filter((n) => n === "updater_check")).toHaveLength(1);
    shell.pending("updater_check")?.resolve(ok(null));
    await first;
    expect(update.busy).toBe(false);
  });

  it("opens the release page in a manual build and nothing else", async () => {
    shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
    const update = await load();
    await update.check();
    await update.install();
    expect(shell.calls.at(-1)).toMatchObject({
      cmd: "open_url",
      args: { url: `${RELEASE_BASE_URL}/tag/v1.7.0` },
    });
    expect(update.state).toBe("available");
    expect(shell.names()).not.toContain("updater_install");
  });

  it("reports a release page that cannot be opened", async () => {
    shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
    shell.handlers.set("open_url", () => ({
      ok: false,
      error: { code: "error.update", params: { detail: "no browser" } },
    }));
    const update = await load();
    await update.check();
    await update.install();
    expect(update.error).toBe("无法打开下载页面，请检查默认浏览器设置。");
  });

  describe("in an installer build", () => {
    beforeEach(() => {
      shell.handlers.set("distribution", () => ok("nsis"));
      shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
    });

    it("stays available when the before-install check refuses", async () => {
      const update = await load();
      await update.check();
      update.beforeInstall(() => false);
      await update.install();
      expect(update.state).toBe("available");
      expect(shell.names()).not.toContain("updater_install");
    });

    it("downloads with progress, then restarts", async () => {
      shell.handlers.set("updater_install", () => "pending");
      const update = await load();
      await update.check();
      update.beforeInstall(async () => true);
      const installing = update.install();
      await flush(20);
      expect(update.state).toBe("downloading");
      expect(update.progress).toEqual({ done: 0, total: null });
      shell.emit("updater:progress", { event: "Started", contentLength: 1000 });
      shell.emit("updater:progress", { event: "Progress", chunkLength: 999 });
      expect(update.progress).toEqual({ done: 999, total: 1000 });
      shell.pending("updater_install")?.resolve(ok(null));
      await installing;
      expect(update.state).toBe("restarting");
      expect(shell.names().at(-1)).toBe("app_restart");
    });

    it("fails with the signature text when the package does not verify", async () => {
      shell.handlers.set("updater_install", () => ({
        ok: false,
        error: {
          code: "error.update",
          params: {
            detail:
              "signature verification failed: the file does not match its signature",
          },
        },
      }));
      const update = await load();
      await update.check();
      await update.install();
      expect(update.state).toBe("failed");
      expect(update.error).toBe("更新包签名校验失败，已中止安装，请重新下载。");
      expect(shell.names()).not.toContain("app_restart");
    });
  });

  describe("start-up", () => {
    it("checks silently: a failure only logs and stays idle", async () => {
      shell.handlers.set("updater_configured", () => ok(false));
      localStorage.setItem("serial.lastVersion", "1.6.1");
      const update = await load();
      await update.init();
      expect(update.state).toBe("idle");
      expect(update.error).toBe("");
      const logged = shell.calls.find((c) => c.cmd === "diag_log");
      expect(logged?.args).toEqual({
        level: "warn",
        message: "update check: 当前版本未配置更新签名，暂不支持在线更新。",
      });
    });

    it("runs once, and not at all in a development build", async () => {
      shell.handlers.set("distribution", () => ok("development"));
      shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
      localStorage.setItem("serial.lastVersion", "1.0.0");
      const update = await load();
      await update.init();
      await update.init();
      expect(shell.names()).toEqual(["distribution"]);
      expect(document.querySelector(".tb-modal")).toBeNull();
    });

    it("leaves the check to the user when the preference is off", async () => {
      localStorage.setItem("serial.lastVersion", "1.6.1");
      localStorage.setItem(
        "serial.preferences.v2",
        JSON.stringify({ checkUpdates: false }),
      );
      const update = await load();
      await update.init();
      expect(shell.names()).not.toContain("updater_check");
    });

    it("shows the notes after an update and checks for the next one", async () => {
      shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
      localStorage.setItem("serial.lastVersion", "1.6.0");
      const update = await load();
      await update.init("## 1.6.1 (x)\n- Better\n");
      await flush();
      expect(document.querySelector(".tb-modal-detail")?.textContent).toBe(
        "- Better",
      );
      expect(update.state).toBe("available");
    });
  });
});
