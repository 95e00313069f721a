import {
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../testing/fakeShell";

// The whole window, so the panel, its menu and the status bar are tested as the user sees them.
async function mountApp() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const { default: App } = await import("../../app/App.vue");
  const wrapper = mount(App, {
    global: { plugins: [createPinia()] },
    attachTo: document.body,
  });
  await flush(20);
  return wrapper;
}

const el = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;
const text = (id: string) => el(id).textContent?.trim();
const toasts = () =>
  Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent);

function key(target: HTMLElement, name: string): KeyboardEvent {
  const e = new KeyboardEvent("keydown", {
    key: name,
    bubbles: true,
    cancelable: true,
  });
  target.dispatchEvent(e);
  return e;
}

describe("connection panel in the window", () => {
  let shell: FakeShell;

  // The first import transforms the whole window; done once here, so no test pays for it.
  beforeAll(async () => {
    await import("../../app/App.vue");
  }, 60_000);

  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("serialLang", "en");
    // A returning user of this version: no welcome screen, no release notes.
    localStorage.setItem("serial.welcome.completed.v1", "done");
    localStorage.setItem("serial.lastVersion", "1.6.1");
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("window_is_maximized", () => ({
      ok: true,
      value: false,
    }));
    shell.handlers.set("serial_list", () => ({ ok: true, value: [] }));
  });
  afterEach(removeFakeShell);

  it("offers the pseudo-ports without serial ports, and steps through them with the arrow keys", async () => {
    const wrapper = await mountApp();
    expect(text("portComboText")).toBe("No Com");
    el("portCombo").click();
    await flush(20);
    const menu = el("portComboMenu");
    expect(menu.style.display).not.toBe("none");
    expect(menu.querySelector(".port-menu-empty")?.textContent?.trim()).toBe(
      "No Com",
    );
    expect(
      Array.from(menu.querySelectorAll<HTMLElement>(".port-menu-item")).map(
        (i) => i.dataset.value,
      ),
    ).toEqual(["TCP-S", "TCP-C", "UDP", "BLE", "PATH"]);
    expect(key(el("portCombo"), "Escape").defaultPrevented).toBe(true);
    await flush();
    expect(menu.style.display).toBe("none");

    key(el("portCombo"), "ArrowUp");
    await flush();
    expect(text("portComboText")).toBe("Device path");
    expect(el("serialFold").hidden).toBe(false);
    expect(el("devicePathRow")).not.toBeNull();
    key(el("portCombo"), "ArrowDown");
    await flush();
    expect(text("portComboText")).toBe("TCP-S");
    expect(el("serialFold").hidden).toBe(true);
    expect(el("netFold").hidden).toBe(false);
    expect(el("netFold").dataset.net).toBe("TCP-S");
    expect(text("netIpLabel")).toBe("Listen IP");
    expect(el<HTMLInputElement>("netIp").value).toBe("0.0.0.0");
    expect(el("netLocalPort").style.display).toBe("none");
    expect(text("sbBaud")).toBe("—");
    wrapper.unmount();
  });

  it("chooses a port from the menu, and a click outside closes it", async () => {
    shell.handlers.set("serial_list", () => ({
      ok: true,
      value: [{ path: "/dev/ttyUSB0", vendorId: "1A86", productId: "7523" }],
    }));
    const wrapper = await mountApp();
    el("portCombo").click();
    await flush(20);
    document.body.click();
    await flush();
    expect(el("portComboMenu").style.display).toBe("none");
    el("portCombo").click();
    await flush(20);
    el("portComboMenu")
      .querySelector<HTMLElement>('[data-value="UDP"]')!
      .click();
    await flush();
    expect(el("portComboMenu").style.display).toBe("none");
    expect(text("portComboText")).toBe("UDP");
    expect(el<HTMLSelectElement>("portSelect").value).toBe("UDP");
    expect(el("netLocalPort").style.display).not.toBe("none");
    expect(JSON.parse(localStorage.getItem("serialSettings")!).lastPort).toBe(
      "UDP",
    );
    wrapper.unmount();
  });

  // Pseudo-terminals, by-id links and ports without a driver report are not in the list.
  it("opens a typed device path as a serial port and remembers it", async () => {
    const wrapper = await mountApp();
    el("portCombo").click();
    await flush(20);
    const item = el("portComboMenu").querySelector<HTMLElement>(
      '[data-value="PATH"]',
    )!;
    expect(item.querySelector(".port-menu-path")?.textContent).toBe(
      "Device path",
    );
    item.click();
    await flush();
    expect(text("portComboText")).toBe("Device path");
    el("connectBtn").click();
    await flush(30);
    expect(toasts()).toContain("Please enter a device path");
    expect(shell.names()).not.toContain("serial_open");
    const input = el<HTMLInputElement>("devicePathInput");
    input.value = " /dev/serial/by-id/usb-Acme_1234-if00 ";
    input.dispatchEvent(new Event("input"));
    input.dispatchEvent(new Event("change"));
    await flush();
    el("connectBtn").click();
    await flush(30);
    const open = shell.calls.find((c) => c.cmd === "serial_open")!;
    expect(open.args.path).toBe("/dev/serial/by-id/usb-Acme_1234-if00");
    expect(open.args.config).toMatchObject({ baudRate: 115200, dataBits: 8 });
    expect(text("sbBaud")).toBe("115200 bps");
    wrapper.unmount();

    const again = await mountApp();
    expect(text("portComboText")).toBe("Device path");
    expect(el<HTMLInputElement>("devicePathInput").value).toBe(
      "/dev/serial/by-id/usb-Acme_1234-if00",
    );
    again.unmount();
  });

  it.each([
    ["TCP-C", { netPort: "99999" }, "Invalid port 99999 (range 1 to 65535)"],
    ["TCP-S", { netPort: "0" }, "Invalid port 0 (range 1 to 65535)"],
    ["TCP-C", { netPort: "80a" }, "Invalid port 80a (range 1 to 65535)"],
    ["UDP", { netLocalPort: "70000" }, "Invalid port 70000 (range 0 to 65535)"],
    ["UDP", { netPort: "65536" }, "Invalid port 65536 (range 1 to 65535)"],
  ])(
    "refuses %s with %j before asking the core",
    async (mode, fields, toast) => {
      const wrapper = await mountApp();
      el("portCombo").click();
      await flush(20);
      el("portComboMenu")
        .querySelector<HTMLElement>(`[data-value="${mode}"]`)!
        .click();
      await flush();
      for (const [id, value] of Object.entries(fields)) {
        const input = el<HTMLInputElement>(id);
        input.value = value;
        input.dispatchEvent(new Event("input"));
        input.dispatchEvent(new Event("change"));
      }
      await flush();
      el("connectBtn").click();
      await flush(30);
      expect(toasts()).toContain(toast);
      expect(shell.names()).not.toContain("serial_open");
      wrapper.unmount();
    },
  );

  it.each([
    ["en", ["None", "Even", "Odd"], ["None", "RTS/CTS", "XON/XOFF"]],
    ["zh", ["无", "偶校验", "奇校验"], ["无", "RTS/CTS", "XON/XOFF"]],
  ])(
    "names parity and flow control in the interface's language (%s)",
    async (lang, parity, flow) => {
      localStorage.setItem("serialLang", lang);
      const wrapper = await mountApp();
      const options = (id: string) =>
        Array.from(el<HTMLSelectElement>(id).options).map((o) => o.text.trim());
      expect(options("parity")).toEqual(parity);
      expect(options("flowControl")).toEqual(flow);
      wrapper.unmount();
    },
  );

  it("switches the baud field to manual entry and back", async () => {
    const wrapper = await mountApp();
    const pen = el("baudPenIcon");
    expect(pen.getAttribute("title")).toBe("Switch to manual input");
    expect(pen.getAttribute("aria-label")).toBe("Enter baud rate manually");
    el<HTMLSelectElement>("baudRateSelect").dispatchEvent(
      new MouseEvent("dblclick"),
    );
    await flush();
    const manual = el<HTMLInputElement>("baudRateManualInput");
    expect(manual.value).toBe("115200");
    expect(manual.style.display).not.toBe("none");
    expect(el("baudRateSelect").style.display).toBe("none");
    expect(document.activeElement).toBe(manual);
    expect(pen.getAttribute("aria-pressed")).toBe("true");
    expect(pen.getAttribute("title")).toBe("Switch to preset selection");
    expect(el<HTMLInputElement>("baudRateManual").checked).toBe(true);
    pen.click();
    await flush();
    expect(el("baudRateSelect").style.display).not.toBe("none");
    wrapper.unmount();
  });

  it("with RTS/CTS disables the RTS button and explains why", async () => {
    const wrapper = await mountApp();
    const flow = el<HTMLSelectElement>("flowControl");
    flow.value = "rtscts";
    flow.dispatchEvent(new Event("change"));
    await flush();
    const rts = el<HTMLButtonElement>("sigRTS");
    expect(rts.disabled).toBe(true);
    expect(rts.title).toBe(
      "RTS is automatically managed by RTS/CTS flow control",
    );
    expect(
      JSON.parse(localStorage.getItem("serialSettings")!).flowControl,
    ).toBe("rtscts");
    wrapper.unmount();
  });

  it("opens from the connect button: LED, button, status bar", async () => {
    shell.handlers.set("serial_list", () => ({
      ok: true,
      value: [{ path: "/dev/ttyUSB0", vendorId: "1A86", productId: "7523" }],
    }));
    const wrapper = await mountApp();
    expect(text("sbConnState")).toBe("Disconnected");
    expect(text("sbPort")).toBe("/dev/ttyUSB0");
    expect(text("sbBaud")).toBe("115200 bps");
    expect(el("portLed").title).toBe("Disconnected");
    el("connectBtn").click();
    await flush(30);
    expect(el("portLed").classList.contains("connected")).toBe(true);
    expect(el("portLed").title).toBe("Connected");
    expect(text("connectBtn")).toBe("Close");
    expect(el("statusBar").classList.contains("connected")).toBe(true);
    expect(text("sbConnState")).toBe("Connected — CH340");
    expect(text("status")).toBe("Connected");
    el("connectBtn").click();
    await flush(30);
    expect(text("connectBtn")).toBe("Open");
    expect(el("portLed").classList.contains("connected")).toBe(false);
    wrapper.unmount();
  });

  it("loads the stored line settings at start-up", async () => {
    localStorage.setItem(
      "serialSettings",
      JSON.stringify({
        baudRateManual: true,
        baudRateManualInput: "250000",
        dataBits: "7",
        parity: "even",
      }),
    );
    const wrapper = await mountApp();
    expect(el<HTMLInputElement>("baudRateManualInput").value).toBe("250000");
    expect(el<HTMLSelectElement>("dataBits").value).toBe("7");
    expect(el<HTMLSelectElement>("parity").value).toBe("even");
    expect(text("sbBaud")).toBe("250000 bps");
    expect(shell.names()).toContain("serial_close");
    wrapper.unmount();
  });
});
