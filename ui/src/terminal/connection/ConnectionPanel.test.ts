import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import {
  flush,
  removeFakeShell,
  type FakeShell,
} from "../../testing/fakeShell";
import {
  byId,
  freshWindowState,
  loadWindowModules,
  mountWindow,
  toastTexts,
} from "../../testing/mountWindow";

const text = (id: string) => byId(id).textContent?.trim();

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
  beforeAll(loadWindowModules, 60_000);

  beforeEach(() => {
    shell = freshWindowState();
  });
  afterEach(removeFakeShell);

  it("offers the pseudo-ports without serial ports, and steps through them with the arrow keys", async () => {
    const wrapper = await mountWindow();
    expect(text("portComboText")).toBe("No Com");
    byId("portCombo").click();
    await flush(20);
    const menu = byId("portComboMenu");
    expect(menu.style.display).not.toBe("none");
    expect(menu.querySelector(".port-menu-empty")?.textContent?.trim()).toBe(
      "No Com",
    );
    expect(
      Array.from(menu.querySelectorAll<HTMLElement>(".port-menu-item")).map(
        (i) => i.dataset.value,
      ),
    ).toEqual(["TCP-S", "TCP-C", "UDP", "BLE", "PATH"]);
    expect(key(byId("portCombo"), "Escape").defaultPrevented).toBe(true);
    await flush();
    expect(menu.style.display).toBe("none");

    key(byId("portCombo"), "ArrowUp");
    await flush();
    expect(text("portComboText")).toBe("Device path");
    expect(byId("serialFold").hidden).toBe(false);
    expect(byId("devicePathRow")).not.toBeNull();
    key(byId("portCombo"), "ArrowDown");
    await flush();
    expect(text("portComboText")).toBe("TCP-S");
    expect(byId("serialFold").hidden).toBe(true);
    expect(byId("netFold").hidden).toBe(false);
    expect(byId("netFold").dataset.net).toBe("TCP-S");
    expect(text("netIpLabel")).toBe("Listen IP");
    expect(byId<HTMLInputElement>("netIp").value).toBe("0.0.0.0");
    expect(byId("netLocalPort").style.display).toBe("none");
    expect(text("sbBaud")).toBe("—");
    wrapper.unmount();
  });

  it("chooses a port from the menu, and a click outside closes it", async () => {
    shell.handlers.set("serial_list", () => ({
      ok: true,
      value: [{ path: "/dev/ttyUSB0", vendorId: "1A86", productId: "7523" }],
    }));
    const wrapper = await mountWindow();
    byId("portCombo").click();
    await flush(20);
    document.body.click();
    await flush();
    expect(byId("portComboMenu").style.display).toBe("none");
    byId("portCombo").click();
    await flush(20);
    byId("portComboMenu")
      .querySelector<HTMLElement>('[data-value="UDP"]')!
      .click();
    await flush();
    expect(byId("portComboMenu").style.display).toBe("none");
    expect(text("portComboText")).toBe("UDP");
    expect(byId<HTMLSelectElement>("portSelect").value).toBe("UDP");
    expect(byId("netLocalPort").style.display).not.toBe("none");
    expect(JSON.parse(localStorage.getItem("serialSettings")!).lastPort).toBe(
      "UDP",
    );
    wrapper.unmount();
  });

  // Pseudo-terminals, by-id links and ports without a driver report are not in the list.
  it("opens a typed device path as a serial port and remembers it", async () => {
    const wrapper = await mountWindow();
    byId("portCombo").click();
    await flush(20);
    const item = byId("portComboMenu").querySelector<HTMLElement>(
      '[data-value="PATH"]',
    )!;
    expect(item.querySelector(".port-menu-path")?.textContent).toBe(
      "Device path",
    );
    item.click();
    await flush();
    expect(text("portComboText")).toBe("Device path");
    byId("connectBtn").click();
    await flush(30);
    expect(toastTexts()).toContain("Please enter a device path");
    expect(shell.names()).not.toContain("serial_open");
    const input = byId<HTMLInputElement>("devicePathInput");
    input.value = " /dev/serial/by-id/usb-Acme_1234-if00 ";
    input.dispatchEvent(new Event("input"));
    input.dispatchEvent(new Event("change"));
    await flush();
    byId("connectBtn").click();
    await flush(30);
    const open = shell.calls.find((c) => c.cmd === "serial_open")!;
    expect(open.args.path).toBe("/dev/serial/by-id/usb-Acme_1234-if00");
    expect(open.args.config).toMatchObject({ baudRate: 115200, dataBits: 8 });
    expect(text("sbBaud")).toBe("115200 bps");
    wrapper.unmount();

    const again = await mountWindow();
    expect(text("portComboText")).toBe("Device path");
    expect(byId<HTMLInputElement>("devicePathInput").value).toBe(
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
      const wrapper = await mountWindow();
      byId("portCombo").click();
      await flush(20);
      byId("portComboMenu")
        .querySelector<HTMLElement>(`[data-value="${mode}"]`)!
        .click();
      await flush();
      for (const [id, value] of Object.entries(fields)) {
        const input = byId<HTMLInputElement>(id);
        input.value = value;
        input.dispatchEvent(new Event("input"));
        input.dispatchEvent(new Event("change"));
      }
      await flush();
      byId("connectBtn").click();
      await flush(30);
      expect(toastTexts()).toContain(toast);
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
      const wrapper = await mountWindow();
      const options = (id: string) =>
        Array.from(byId<HTMLSelectElement>(id).options).map((o) =>
          o.text.trim(),
        );
      expect(options("parity")).toEqual(parity);
      expect(options("flowControl")).toEqual(flow);
      wrapper.unmount();
    },
  );

  it("switches the baud field to manual entry and back", async () => {
    const wrapper = await mountWindow();
    const pen = byId("baudPenIcon");
    expect(pen.getAttribute("title")).toBe("Switch to manual input");
    expect(pen.getAttribute("aria-label")).toBe("Enter baud rate manually");
    byId<HTMLSelectElement>("baudRateSelect").dispatchEvent(
      new MouseEvent("dblclick"),
    );
    await flush();
    const manual = byId<HTMLInputElement>("baudRateManualInput");
    expect(manual.value).toBe("115200");
    expect(manual.style.display).not.toBe("none");
    expect(byId("baudRateSelect").style.display).toBe("none");
    expect(document.activeElement).toBe(manual);
    expect(pen.getAttribute("aria-pressed")).toBe("true");
    expect(pen.getAttribute("title")).toBe("Switch to preset selection");
    expect(byId<HTMLInputElement>("baudRateManual").checked).toBe(true);
    pen.click();
    await flush();
    expect(byId("baudRateSelect").style.display).not.toBe("none");
    wrapper.unmount();
  });

  it("with RTS/CTS disables the RTS button and explains why", async () => {
    const wrapper = await mountWindow();
    const flow = byId<HTMLSelectElement>("flowControl");
    flow.value = "rtscts";
    flow.dispatchEvent(new Event("change"));
    await flush();
    const rts = byId<HTMLButtonElement>("sigRTS");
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
    const wrapper = await mountWindow();
    expect(text("sbConnState")).toBe("Disconnected");
    expect(text("sbPort")).toBe("/dev/ttyUSB0");
    expect(text("sbBaud")).toBe("115200 bps");
    expect(byId("portLed").title).toBe("Disconnected");
    byId("connectBtn").click();
    await flush(30);
    expect(byId("portLed").classList.contains("connected")).toBe(true);
    expect(byId("portLed").title).toBe("Connected");
    expect(text("connectBtn")).toBe("Close");
    expect(byId("statusBar").classList.contains("connected")).toBe(true);
    expect(text("sbConnState")).toBe("Connected — CH340");
    expect(text("status")).toBe("Connected");
    byId("connectBtn").click();
    await flush(30);
    expect(text("connectBtn")).toBe("Open");
    expect(byId("portLed").classList.contains("connected")).toBe(false);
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
    const wrapper = await mountWindow();
    expect(byId<HTMLInputElement>("baudRateManualInput").value).toBe("250000");
    expect(byId<HTMLSelectElement>("dataBits").value).toBe("7");
    expect(byId<HTMLSelectElement>("parity").value).toBe("even");
    expect(text("sbBaud")).toBe("250000 bps");
    expect(shell.names()).toContain("serial_close");
    wrapper.unmount();
  });
});
