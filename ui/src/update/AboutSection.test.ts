import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

const ok = (value: unknown) => ({ ok: true as const, value });

async function mountAbout() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const pinia = createPinia();
  const { default: AboutSection } = await import("./AboutSection.vue");
  const { default: TitleBar } = await import("../app/TitleBar.vue");
  const { useUpdateStore } = await import("./updateStore");
  const { setLanguage } = await import("../i18n/language");
  setLanguage("en");
  const wrapper = mount(
    {
      components: { AboutSection, TitleBar },
      template: "<TitleBar /><AboutSection />",
    },
    { global: { plugins: [pinia] }, attachTo: document.body },
  );
  await flush();
  return { wrapper, update: useUpdateStore(pinia) };
}

describe("About section", () => {
  let shell: FakeShell;

  beforeEach(() => {
    localStorage.clear();
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("app_version", () => ok("1.6.1"));
    shell.handlers.set("distribution", () => ok("deb"));
    shell.handlers.set("updater_configured", () => ok(true));
    shell.handlers.set("window_is_maximized", () => ok(false));
  });
  afterEach(removeFakeShell);

  it("checks on request and says when nothing newer exists", async () => {
    shell.handlers.set("updater_check", () => "pending");
    const { wrapper } = await mountAbout();
    expect(wrapper.find(".about-version").text()).toBe("1.6.1 · Development");
    await wrapper.find("#updateCheckBtn").trigger("click");
    await flush();
    expect(wrapper.find(".update-status").text()).toBe("Checking for updates…");
    expect(
      wrapper.find<HTMLButtonElement>("#updateCheckBtn").element.disabled,
    ).toBe(true);
    shell.pending("updater_check")?.resolve(ok(null));
    await flush();
    expect(wrapper.find(".update-status").text()).toBe("You are up to date");
    expect(wrapper.find(".about-version").text()).toBe(
      "1.6.1 · Linux deb package",
    );
  });

  it("shows an available version with the manual note, the marker and the page button", async () => {
    shell.handlers.set("updater_check", () => ok({ version: "1.7.0" }));
    const { wrapper } = await mountAbout();
    await wrapper.find("#updateCheckBtn").trigger("click");
    await flush();
    expect(wrapper.find(".update-available").text()).toBe(
      "New version available 1.7.0",
    );
    expect(wrapper.find(".update-note").text()).toBe(
      "Please update this build from the download page.",
    );
    expect(wrapper.find("#updateInstallBtn").text()).toBe(
      "Open release downloads",
    );
    const settings = wrapper.find("#settingsBtn");
    expect(settings.attributes("title")).toBe("New version available 1.7.0");
    expect(settings.find(".update-marker").exists()).toBe(true);
    await wrapper.find("#updateInstallBtn").trigger("click");
    await flush();
    expect(shell.names()).toContain("open_url");
  });

  it("shows the download progress and a failure", async () => {
    const { wrapper, update } = await mountAbout();
    update.available = { version: "1.7.0", url: "x" };
    update.distribution = "nsis";
    update.state = "downloading";
    update.progress = { done: 524_288, total: null };
    await flush();
    expect(wrapper.find(".update-progress").text()).toBe(
      "Downloading… 512 KiB",
    );
    expect(wrapper.find("#updateInstallBtn").exists()).toBe(false);
    update.state = "failed";
    update.error =
      "Update installation failed. Retry or download and install manually.";
    await flush();
    expect(wrapper.find("#updateInstallBtn").text()).toBe(
      "Download and restart",
    );
    expect(wrapper.find(".update-error").text()).toBe(update.error);
  });
});
