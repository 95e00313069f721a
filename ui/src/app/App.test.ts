import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

// Vue, Pinia and the test utilities are loaded after the fake shell so that every module sees
// the same in-shell flag and the same Vue instance.
async function mountApp() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const { default: App } = await import("./App.vue");
  const language = await import("../i18n/language");
  const wrapper = mount(App, {
    // Real transitions, as the welcome screen waits for its pages' to end.
    global: { plugins: [createPinia()], stubs: { transition: false } },
    attachTo: document.body,
  });
  await flush(20);
  return { wrapper, language };
}

describe("App in the shell", () => {
  let shell: FakeShell;

  beforeEach(() => {
    localStorage.clear();
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("window_is_maximized", () => ({
      ok: true,
      value: false,
    }));
  });
  afterEach(removeFakeShell);

  it("sends app_ready exactly once after mounting", async () => {
    const { wrapper } = await mountApp();
    expect(shell.names().filter((n) => n === "app_ready")).toHaveLength(1);
    const { announceReady } = await import("./startup");
    await announceReady();
    expect(shell.names().filter((n) => n === "app_ready")).toHaveLength(1);
    wrapper.unmount();
  });

  it("switches the right panel with the view tabs", async () => {
    const { wrapper } = await mountApp();
    const shown = () =>
      ["panelData", "panelChart", "panelHelp"].filter(
        (id) => wrapper.get(`#${id}`).attributes("hidden") === undefined,
      );
    expect(shown()).toEqual(["panelData"]);
    expect(wrapper.get("#icoData").attributes("aria-selected")).toBe("true");
    await wrapper.get("#icoChart").trigger("click");
    expect(shown()).toEqual(["panelChart"]);
    expect(wrapper.get("#icoChart").attributes("aria-selected")).toBe("true");
    await wrapper.get("#icoHelp").trigger("click");
    expect(shown()).toEqual(["panelHelp"]);
    expect(wrapper.get("#portConfigPanel").isVisible()).toBe(false);
    expect(wrapper.get("#sendPanel").isVisible()).toBe(false);
    wrapper.unmount();
  });

  it("wires the window buttons and follows the maximised state", async () => {
    const { wrapper } = await mountApp();
    const max = () => wrapper.get("#winMaximizeBtn");
    expect(max().attributes("title")).toBe("最大化");
    shell.handlers.set("window_is_maximized", () => ({
      ok: true,
      value: true,
    }));
    await max().trigger("click");
    await flush(20);
    expect(max().attributes("aria-label")).toBe("还原");
    shell.emit("window:resized", { label: "splash", maximized: false });
    await flush();
    expect(max().attributes("title")).toBe("还原");
    shell.emit("window:resized", { label: "main", maximized: false });
    await flush();
    expect(max().attributes("title")).toBe("最大化");
    await wrapper.get("#winMinimizeBtn").trigger("click");
    await wrapper.get("#winCloseBtn").trigger("click");
    await flush(20);
    expect(shell.names()).toEqual(
      expect.arrayContaining([
        "window_toggle_maximize",
        "window_minimize",
        "window_close",
      ]),
    );
    await wrapper.get(".title-text").trigger("mousedown", { button: 0 });
    await wrapper.get(".title-text").trigger("mousedown", { button: 2 });
    expect(shell.names().filter((n) => n === "window_start_drag")).toHaveLength(
      1,
    );
    wrapper.unmount();
  });

  it("covers an inert workspace with the welcome until it is done, then focuses Connect", async () => {
    const { wrapper } = await mountApp();
    const workspace = () => wrapper.get(".main-shell");
    expect(wrapper.find("#welcomeScreen").exists()).toBe(true);
    expect(workspace().attributes("inert")).toBeDefined();
    expect(workspace().attributes("aria-hidden")).toBe("true");
    await wrapper.get("#welcomeContinue").trigger("click");
    for (let i = 0; i < 4; i++) {
      await flush(5);
      await new Promise((r) => requestAnimationFrame(() => r(null)));
    }
    await wrapper.get("#welcomeStart").trigger("click");
    for (let i = 0; i < 4; i++) {
      await flush(5);
      await new Promise((r) => requestAnimationFrame(() => r(null)));
    }
    expect(wrapper.find("#welcomeScreen").exists()).toBe(false);
    expect(workspace().attributes("inert")).toBeUndefined();
    expect(document.activeElement?.id).toBe("connectBtn");
    wrapper.unmount();
  });

  it("re-labels the title bar on a language switch", async () => {
    const { wrapper, language } = await mountApp();
    expect(wrapper.get("#icoData").text()).toBe("数据");
    language.setLanguage("en");
    await flush();
    expect(wrapper.get("#icoData").text()).toBe("Data");
    expect(wrapper.get("#icoHelp").text()).toBe("Help");
    expect(wrapper.get("#winCloseBtn").attributes("title")).toBe("Close");
    expect(wrapper.get("#settingsBtn").attributes("title")).toBe("Settings");
    expect(wrapper.get(".title-version").text()).toBe("V1.6.1");
    wrapper.unmount();
  });
});

describe("failure forwarding", () => {
  afterEach(removeFakeShell);

  it("sends uncaught errors and rejections to diag_log as error", async () => {
    const shell = installFakeShell();
    vi.resetModules();
    const { installErrorForwarding } = await import("./startup");
    const target = new EventTarget() as unknown as Window;
    installErrorForwarding(target);
    target.dispatchEvent(
      new ErrorEvent("error", { error: new Error("boom"), message: "boom" }),
    );
    const rejection = new Event("unhandledrejection") as Event & {
      reason: unknown;
    };
    rejection.reason = "lost";
    target.dispatchEvent(rejection);
    await flush();
    expect(shell.calls.map((c) => c.args)).toEqual([
      { level: "error", message: "boom" },
      { level: "error", message: "lost" },
    ]);
  });
});
