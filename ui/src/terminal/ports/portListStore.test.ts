import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flush, removeFakeShell } from "../../testing/fakeShell";
import { setPageHidden } from "../../testing/pageVisibility";
import {
  coreError,
  loadConnection,
  toastTexts,
} from "../testing/terminalHarness";

type Loaded = Awaited<ReturnType<typeof loadConnection>>;

const stored = () => JSON.parse(localStorage.getItem("serialSettings") ?? "{}");

describe("device list", () => {
  let t: Loaded;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
  });
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
  });

  it("selects a stored last port of UDP and loads its fields over the defaults", async () => {
    localStorage.setItem(
      "serialSettings",
      JSON.stringify({
        lastPort: "UDP",
        netConfig: { UDP: { ip: "10.0.0.7" } },
      }),
    );
    t = await loadConnection("en");
    t.startup.startConnection()();
    await flush();
    expect(t.ports.selected).toBe("UDP");
    expect(t.ports.mode).toBe("UDP");
    expect({ ...t.ports.fields }).toEqual({
      ip: "10.0.0.7",
      port: "8080",
      local: "8081",
    });
    expect(t.ports.devicePath).toBe("UDP:8081>10.0.0.7:8080");
  });

  it("keeps the previous selection over the stored one on a refresh", async () => {
    localStorage.setItem(
      "serialSettings",
      JSON.stringify({ lastPort: "/dev/ttyUSB1" }),
    );
    t = await loadConnection("en");
    await t.ports.refreshPorts([
      { path: "/dev/ttyUSB0" },
      { path: "/dev/ttyUSB1" },
    ]);
    expect(t.ports.selected).toBe("/dev/ttyUSB1");
    t.ports.select("/dev/ttyUSB0");
    await t.ports.refreshPorts([
      { path: "/dev/ttyUSB0" },
      { path: "/dev/ttyUSB1" },
    ]);
    expect(t.ports.selected).toBe("/dev/ttyUSB0");
  });

  it("keeps the previous list and says so when listing fails", async () => {
    t = await loadConnection("en");
    await t.ports.refreshPorts([
      { path: "/dev/ttyACM0", manufacturer: "Acme" },
    ]);
    t.shell.handlers.set("serial_list", () =>
      coreError("error.serial.io", "udev gone"),
    );
    await t.ports.refreshPorts();
    expect(toastTexts()).toEqual([
      "Failed to enumerate ports: Serial communication failed: udev gone",
    ]);
    expect(t.ports.entries[0]).toEqual({
      value: "/dev/ttyACM0",
      label: "Acme",
    });
    expect(t.connection.portLabel("/dev/ttyACM0")).toBe("Acme");
  });

  it("saves the selection as lastPort and an address change as netConfig alone", async () => {
    t = await loadConnection("en");
    const stop = t.startup.startConnection();
    await flush();
    t.ports.select("TCP-C");
    expect(stored().lastPort).toBe("TCP-C");
    expect(stored().baudRateSelect).toBe("115200");
    localStorage.setItem("serialSettings", JSON.stringify({ keep: 1 }));
    t.ports.fields.ip = " 192.168.4.1 ";
    t.ports.netFieldChanged();
    expect(stored()).toEqual({
      keep: 1,
      netConfig: { "TCP-C": { ip: "192.168.4.1", port: "8080", local: "" } },
    });
    stop();
  });

  it("refreshes every 1500 ms when the set of ports changed, and not while connected", async () => {
    vi.useFakeTimers();
    t = await loadConnection("en");
    let ports = [{ path: "/dev/ttyUSB0" }];
    t.shell.handlers.set("serial_list", () => ({ ok: true, value: ports }));
    const stop = t.startup.startConnection();
    await vi.advanceTimersByTimeAsync(0);
    const listings = () =>
      t.shell.names().filter((n) => n === "serial_list").length;
    expect(listings()).toBe(1);
    ports = [{ path: "/dev/ttyUSB0" }, { path: "/dev/ttyACM0" }];
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.ports.entries.map((e) => e.value)).toContain("/dev/ttyACM0");

    await t.session.togglePort();
    const before = listings();
    await vi.advanceTimersByTimeAsync(4500);
    expect(listings()).toBe(before);
    stop();
  });

  it("keeps no refresh timer while connected, and refreshes again after the close", async () => {
    vi.useFakeTimers();
    t = await loadConnection("en");
    let ports = [{ path: "/dev/ttyUSB0" }];
    t.shell.handlers.set("serial_list", () => ({ ok: true, value: ports }));
    const stop = t.startup.startConnection();
    await vi.advanceTimersByTimeAsync(0);
    const disconnectedTimers = vi.getTimerCount();

    await t.session.togglePort();
    await flush();
    expect(t.connection.isConnected).toBe(true);
    expect(vi.getTimerCount()).toBe(disconnectedTimers - 1);

    ports = [{ path: "/dev/ttyUSB0" }, { path: "/dev/ttyACM0" }];
    await t.session.togglePort();
    await flush();
    expect(t.connection.isConnected).toBe(false);
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.ports.entries.map((e) => e.value)).toContain("/dev/ttyACM0");
    stop();
    expect(vi.getTimerCount()).toBe(disconnectedTimers - 1);
  });

  it("lists nothing while the window is minimised, and checks at once when it is shown", async () => {
    vi.useFakeTimers();
    t = await loadConnection("en");
    let ports = [{ path: "/dev/ttyUSB0" }];
    t.shell.handlers.set("serial_list", () => ({ ok: true, value: ports }));
    const stop = t.startup.startConnection();
    await vi.advanceTimersByTimeAsync(0);
    const listings = () =>
      t.shell.names().filter((n) => n === "serial_list").length;
    try {
      setPageHidden(true);
      ports = [{ path: "/dev/ttyUSB0" }, { path: "/dev/ttyACM0" }];
      await vi.advanceTimersByTimeAsync(4500);
      expect(listings()).toBe(1);

      setPageHidden(false);
      await vi.advanceTimersByTimeAsync(0);
      expect(listings()).toBe(2);
      expect(t.ports.entries.map((e) => e.value)).toContain("/dev/ttyACM0");
      await vi.advanceTimersByTimeAsync(1500);
      expect(listings()).toBe(3);
    } finally {
      setPageHidden(false);
      stop();
    }
  });

  it("scans in BLE mode once, listing named devices first", async () => {
    t = await loadConnection("en");
    t.shell.handlers.set("ble_scan", () => ({
      ok: true,
      value: [
        { address: "11:11", name: null, rssi: -50 },
        { address: "22:22", name: "Sensor", rssi: -70 },
      ],
    }));
    await t.ports.refreshPorts([]);
    t.ports.select("BLE");
    await flush();
    expect(t.shell.calls.filter((c) => c.cmd === "ble_scan")).toEqual([
      expect.objectContaining({ args: { ms: 4000 } }),
    ]);
    expect(t.ports.bleDevices?.map((d) => d.address)).toEqual([
      "22:22",
      "11:11",
    ]);
    expect(t.ports.bleListShown).toBe(true);
    t.ports.chooseBle(t.ports.bleDevices![0]);
    expect(t.ports.fields.ip).toBe("22:22");
    expect(t.ports.bleListShown).toBe(false);
    expect(t.ports.devicePath).toBe("BLE:22:22");
    t.ports.select("TCP-S");
    t.ports.select("BLE");
    await flush();
    expect(t.shell.names().filter((n) => n === "ble_scan")).toHaveLength(1);
  });

  it("says when a scan finds nothing, and keeps the previous result when one fails", async () => {
    t = await loadConnection("en");
    t.shell.handlers.set("ble_scan", () => ({ ok: true, value: [] }));
    await t.ports.bleScan();
    expect(toastTexts()).toEqual(["No BLE devices found"]);
    expect(t.ports.bleDevices).toEqual([]);
    t.shell.handlers.set("ble_scan", () =>
      coreError("error.ble.open", "no Bluetooth adapter"),
    );
    await t.ports.bleScan();
    expect(toastTexts()).toEqual([
      "No BLE devices found",
      "Bluetooth scan failed: Bluetooth connection failed: no Bluetooth adapter",
    ]);
    expect(t.ports.bleDevices).toEqual([]);
  });

  it("uses the Chinese call-site defaults of the English-only keys", async () => {
    t = await loadConnection("zh");
    t.shell.handlers.set("ble_scan", () => coreError("error.ble.open", "x"));
    await t.ports.bleScan();
    expect(toastTexts()).toEqual(["蓝牙搜索失败: 蓝牙连接失败: x"]);
  });

  it("changing the port field of an open TCP client reconnects once", async () => {
    t = await loadConnection("en");
    const stop = t.startup.startConnection();
    await flush();
    t.ports.select("TCP-C");
    await t.session.togglePort();
    t.ports.fields.port = "9000";
    t.ports.netFieldChanged();
    t.ports.netFieldChanged();
    await flush(40);
    const opens = t.shell.calls
      .filter((c) => c.cmd === "serial_open")
      .map((c) => c.args.path);
    expect(opens).toEqual(["TCP-C:127.0.0.1:8080", "TCP-C:127.0.0.1:9000"]);
    expect(t.recorded.sysLines).toEqual([
      "[SYS] Port opened: TCP-C:127.0.0.1:8080\n",
      "[SYS] Port closed\n",
      "[SYS] Port opened: TCP-C:127.0.0.1:9000\n",
    ]);
    stop();
  });
});
