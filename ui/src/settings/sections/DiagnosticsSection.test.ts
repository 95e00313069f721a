import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../testing/fakeShell";

describe("DiagnosticsSection", () => {
  let shell: FakeShell;
  beforeEach(() => {
    vi.resetModules();
    localStorage.clear();
    shell = installFakeShell();
  });
  afterEach(removeFakeShell);

  async function mountSection() {
    const { mount } = await import("@vue/test-utils");
    const { createPinia } = await import("pinia");
    const { default: DiagnosticsSection } =
      await import("./DiagnosticsSection.vue");
    const wrapper = mount(DiagnosticsSection, {
      global: { plugins: [createPinia()] },
    });
    await flush(10);
    return wrapper;
  }

  it("sets the level and the switch through log_configure and reveals the file", async () => {
    shell.handlers.set("log_file", () => ({
      ok: true,
      value: "/home/u/.local/share/com.quillon.app/logs/Quillon.log",
    }));
    const wrapper = await mountSection();
    expect(wrapper.get("#logFilePath").text()).toContain("Quillon.log");
    await wrapper.get("input[data-level=debug]").setValue(true);
    await wrapper.get("#logFileSwitch").setValue(false);
    await flush(10);
    const configure = shell.calls.filter((c) => c.cmd === "log_configure");
    expect(configure.at(-1)?.args).toEqual({ level: "debug", file: false });
    expect(
      JSON.parse(localStorage.getItem("serial.preferences.v2")!),
    ).toMatchObject({ logLevel: "debug", logFile: false });

    let fail = true;
    shell.handlers.set("log_reveal", () =>
      fail
        ? {
            ok: false,
            error: { code: "error.log.reveal", params: { detail: "no bus" } },
          }
        : { ok: true, value: null },
    );
    await wrapper.get("#revealLogBtn").trigger("click");
    await flush(10);
    expect(wrapper.get("#revealLogError").text()).toBe(
      "无法打开日志目录: no bus",
    );
    fail = false;
    await wrapper.get("#revealLogBtn").trigger("click");
    await flush(10);
    expect(wrapper.find("#revealLogError").exists()).toBe(false);
  });

  it("disables the reveal button while the path is empty", async () => {
    shell.handlers.set("log_file", () => ({
      ok: false,
      error: { code: "error.log.path", params: { detail: "" } },
    }));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const wrapper = await mountSection();
    expect(wrapper.get("#revealLogBtn").attributes("disabled")).toBeDefined();
  });
});
