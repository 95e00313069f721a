import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flush, removeFakeShell } from "../../testing/fakeShell";
import { setPageHidden } from "../../testing/pageVisibility";
import {
  coreError,
  loadConnection,
  toastTexts,
} from "../testing/terminalHarness";

type Loaded = Awaited<ReturnType<typeof loadConnection>>;

describe("connection sequences", () => {
  let t: Loaded;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadConnection("en");
  });
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
  });

  async function openOn(path = "/dev/ttyUSB0", extra: object = {}) {
    await t.ports.refreshPorts([{ path, ...extra }]);
    await t.session.togglePort();
    await flush();
  }

  const calls = (cmd: string) =>
    t.shell.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

  it("opens with the line settings, pushes DTR and RTS and announces the port", async () => {
    t.connection.form.dataBits = "7";
    t.connection.form.parity = "odd";
    t.connection.form.stopBits = "2";
    await openOn("/dev/ttyUSB0", { vendorId: "1a86", productId: "7523" });
    expect(calls("serial_open")).toEqual([
      {
        path: "/dev/ttyUSB0",
        config: {
          baudRate: 115200,
          dataBits: 7,
          stopBits: 2,
          parity: "odd",
          rtscts: false,
          xonxoff: false,
        },
      },
    ]);
    expect(calls("serial_set")).toEqual([{ dtr: false, rts: false }]);
    expect(t.connection.isConnected).toBe(true);
    expect(t.connection.uiConnected).toBe(true);
    expect(t.connection.statusKey).toBe("sb.connected");
    expect(t.recorded.sysLines).toEqual([
      "[SYS] Port opened: /dev/ttyUSB0 (CH340) @ 115200\n",
    ]);
  });

  it("with RTS/CTS pushes only DTR and leaves RTS alone", async () => {
    t.connection.form.flowControl = "rtscts";
    t.connection.dtr = true;
    await openOn();
    expect(calls("serial_open")[0]).toMatchObject({
      config: { rtscts: true, xonxoff: false },
    });
    expect(calls("serial_set")).toEqual([{ dtr: true }]);
    t.signals.toggleRts();
    await flush();
    expect(t.connection.rts).toBe(false);
    expect(calls("serial_set")).toHaveLength(1);
  });

  it("sends a toggled line at once while connected, and keeps it for the next open", async () => {
    t.signals.toggleDtr();
    expect(calls("serial_set")).toEqual([]);
    await openOn();
    t.signals.toggleRts();
    await flush();
    expect(calls("serial_set")).toEqual([
      { dtr: true, rts: false },
      { rts: true },
    ]);
  });

  it.each([
    ["9600.5", false],
    ["0", false],
    ["4294967296", false],
    ["4294967295", true],
  ])("a manual baud rate of %s opens: %s", async (text, opens) => {
    t.connection.form.baudRateManual = true;
    t.connection.form.baudRateManualInput = text;
    await openOn();
    expect(calls("serial_open")).toHaveLength(opens ? 1 : 0);
    expect(toastTexts().includes("Baud rate must be a positive integer")).toBe(
      !opens,
    );
  });

  it("does not open a TCP client without a port, and says why", async () => {
    await t.ports.refreshPorts([]);
    t.ports.select("TCP-C");
    t.ports.fields.port = " ";
    await t.session.togglePort();
    expect(toastTexts()).toEqual(["Please enter the IP and port"]);
    expect(calls("serial_open")).toEqual([]);
  });

  it("without any port shows No Com", async () => {
    await t.ports.refreshPorts([]);
    await t.session.togglePort();
    expect(toastTexts()).toEqual(["No Com"]);
    expect(calls("serial_open")).toEqual([]);
  });

  it("maps an open failure to its message and stays disconnected", async () => {
    t.shell.handlers.set("serial_open", () =>
      coreError(
        "error.serial.busy",
        "cannot open /dev/ttyUSB0: Device or resource busy (os error 16)",
      ),
    );
    await openOn();
    expect(toastTexts()).toEqual([
      "Failed to open /dev/ttyUSB0: port is already in use",
    ]);
    expect(t.connection.portOpen).toBe(false);
    expect(t.connection.uiConnected).toBe(false);
    expect(t.recorded.sysLines).toEqual([]);
  });

  it.each([
    [
      "error.serial.permission",
      { group: "dialout" },
      "Failed to open /dev/ttyUSB0: check serial port permissions",
      'The port belongs to the group "dialout": add your user to it (sudo usermod -aG dialout $USER), then log in again.',
    ],
    [
      "error.serial.busy",
      { holder: "ModemManager", holderPid: "812" },
      "Failed to open /dev/ttyUSB0: port is already in use",
      "The port is held by ModemManager (process 812): close or stop that program first.",
    ],
  ])(
    "adds what the system reports for %s to the toast and the log",
    async (code, facts, message, hint) => {
      t.shell.handlers.set("serial_open", () =>
        coreError(code, "cannot open /dev/ttyUSB0", facts),
      );
      await openOn();
      expect(toastTexts()).toEqual([`${message}. ${hint}`]);
      expect(t.recorded.sysLines).toEqual([`${hint}\n`]);
      expect(t.connection.portOpen).toBe(false);
    },
  );

  it("routes data and reports errors of the current connection only", async () => {
    await openOn();
    t.shell.emit("serial:data", [
      { data: [65, 66], frameId: 1, frameEnd: true },
    ]);
    t.shell.emit("serial:error", {
      code: "error.serial.io",
      params: { detail: "EIO" },
    });
    expect(t.recorded.routed.map(([bytes]) => bytes)).toEqual([[65, 66]]);
    expect(toastTexts()).toEqual([
      "Port error: Serial communication failed: EIO",
    ]);
    expect(t.recorded.sysLines.at(-1)).toBe(
      "[ERROR] Serial communication failed: EIO\n",
    );

    t.shell.emit("serial:close", null);
    expect(t.connection.portOpen).toBe(false);
    expect(t.connection.uiConnected).toBe(false);
    expect(t.connection.statusKey).toBe("sb.disconnected");
    expect(t.recorded.autoSendStops).toBeGreaterThan(0);

    // The ended connection's subscriptions are still registered but inert.
    t.shell.emit("serial:error", {
      code: "error.serial.io",
      params: { detail: "late" },
    });
    t.shell.emit("serial:data", [{ data: [67], frameId: 2, frameEnd: true }]);
    expect(toastTexts()).toHaveLength(1);
    expect(t.recorded.routed).toHaveLength(1);
  });

  it("an error after a reconnection is reported once, by the new connection", async () => {
    await openOn();
    t.connection.form.baudRateSelect = "9600";
    await t.session.settingsChanged();
    await flush();
    t.shell.emit("serial:error", {
      code: "error.serial.io",
      params: { detail: "EIO" },
    });
    expect(toastTexts()).toEqual([
      "Port error: Serial communication failed: EIO",
    ]);
    expect(
      t.recorded.sysLines.filter((l) => l.startsWith("[ERROR]")),
    ).toHaveLength(1);
  });

  it("changing the baud rate while connected reconnects once with both lines", async () => {
    await openOn();
    t.connection.form.baudRateSelect = "9600";
    await Promise.all([
      t.session.settingsChanged(),
      t.session.settingsChanged(),
    ]);
    await flush();
    expect(t.shell.names().filter((n) => n !== "serial_auto_stop")).toEqual([
      "serial_open",
      "serial_set",
      "serial_close",
      "serial_open",
      "serial_set",
    ]);
    expect(calls("serial_open")[1]).toMatchObject({
      config: { baudRate: 9600 },
    });
    expect(t.recorded.sysLines).toEqual([
      "[SYS] Port opened: /dev/ttyUSB0 @ 115200\n",
      "[SYS] Port closed\n",
      "[SYS] Port opened: /dev/ttyUSB0 @ 9600\n",
    ]);
  });

  it("does not reconnect for a change that keeps the signature, or an invalid baud rate", async () => {
    await openOn();
    await t.session.settingsChanged();
    t.connection.form.baudRateManual = true;
    t.connection.form.baudRateManualInput = "abc";
    await t.session.settingsChanged();
    expect(calls("serial_close")).toEqual([]);
  });

  it("opens again with the new settings when they changed during the open", async () => {
    t.shell.handlers.set("serial_open", () => "pending");
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    const toggled = t.session.togglePort();
    await flush();
    t.connection.form.baudRateSelect = "57600";
    t.shell.handlers.delete("serial_open");
    t.shell.pending("serial_open")?.resolve({ ok: true, value: null });
    await toggled;
    await flush();
    expect(
      calls("serial_open").map(
        (a) => (a.config as { baudRate: number }).baudRate,
      ),
    ).toEqual([115200, 57600]);
    expect(calls("serial_close")).toHaveLength(1);
    expect(t.connection.openedBaud).toBe(57600);
    expect(t.recorded.sysLines).toEqual([
      "[SYS] Port opened: /dev/ttyUSB0 @ 57600\n",
    ]);
  });

  it("closes: stops auto-send, closes and says so", async () => {
    await openOn();
    await t.session.togglePort();
    expect(t.shell.names().slice(2).sort()).toEqual([
      "serial_auto_stop",
      "serial_close",
    ]);
    expect(t.connection.isConnected).toBe(false);
    expect(t.connection.uiConnected).toBe(false);
    expect(t.recorded.sysLines.at(-1)).toBe("[SYS] Port closed\n");
  });

  it("a failed close leaves the connection as it was", async () => {
    await openOn();
    t.shell.handlers.set("serial_close", () =>
      coreError("error.task", "stuck"),
    );
    await t.session.togglePort();
    expect(toastTexts()).toEqual([
      "Close failed: Background task failed: stuck",
    ]);
    expect(t.connection.isConnected).toBe(true);
    expect(t.connection.uiConnected).toBe(true);
  });

  it("ignores the connect button while its previous action runs", async () => {
    t.shell.handlers.set("serial_open", () => "pending");
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    const first = t.session.togglePort();
    await t.session.togglePort();
    await flush();
    t.shell.pending("serial_open")?.resolve({ ok: true, value: null });
    await first;
    expect(calls("serial_open")).toHaveLength(1);
    expect(calls("serial_close")).toHaveLength(0);
  });

  it("refuses writes while disconnected and reports written bytes to the stream panel", async () => {
    const failures: string[] = [];
    expect(await t.session.writeBytes(new Uint8Array([1]))).toBe(false);
    expect(toastTexts()).toEqual(["Open the serial port first"]);
    await openOn();
    let sent = 0;
    expect(
      await t.session.writeBytes(new Uint8Array([1, 2]), () => sent++),
    ).toBe(true);
    expect(calls("serial_write")).toEqual([{ data: [1, 2] }]);
    expect(t.recorded.streamTx).toEqual([[1, 2]]);
    expect(sent).toBe(1);
    t.shell.handlers.set("serial_write", () =>
      coreError("error.serial.io", "EIO"),
    );
    await t.session.writeBytes(new Uint8Array([3]), undefined, (e) =>
      failures.push(e.message),
    );
    expect(failures).toEqual(["Serial communication failed: EIO"]);
    expect(t.recorded.streamTx).toHaveLength(1);
  });
});

describe("input-line polling", () => {
  let t: Loaded;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadConnection("en");
    t.shell.handlers.set("serial_get", () => ({
      ok: true,
      value: { ri: true, dsr: false, cts: true, dcd: true },
    }));
  });
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
  });

  const reads = () => t.shell.names().filter((n) => n === "serial_get").length;

  it("reads at once and every 200 ms while checked and connected, and darkens on stop", async () => {
    vi.useFakeTimers();
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    await t.session.togglePort();
    t.signals.setPollEnabled(true);
    await flush();
    expect(reads()).toBe(1);
    expect({ ...t.connection.inputLines }).toEqual({
      ri: true,
      dsr: false,
      cts: true,
    });
    await vi.advanceTimersByTimeAsync(600);
    expect(reads()).toBe(4);
    t.signals.setPollEnabled(false);
    expect({ ...t.connection.inputLines }).toEqual({
      ri: false,
      dsr: false,
      cts: false,
    });
    await vi.advanceTimersByTimeAsync(600);
    expect(reads()).toBe(4);
  });

  it("skips a read while the previous one is pending, and drops a result after stopping", async () => {
    vi.useFakeTimers();
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    await t.session.togglePort();
    t.shell.handlers.set("serial_get", () => "pending");
    t.signals.setPollEnabled(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(reads()).toBe(1);
    t.signals.stopPolling();
    t.shell.pending("serial_get")?.resolve({
      ok: true,
      value: { ri: true, dsr: true, cts: true, dcd: null },
    });
    await flush();
    expect({ ...t.connection.inputLines }).toEqual({
      ri: false,
      dsr: false,
      cts: false,
    });
  });

  it("stops reading when the connection has no readable line, until the box is checked again", async () => {
    vi.useFakeTimers();
    t.shell.handlers.set("serial_get", () => ({
      ok: true,
      value: { ri: null, dsr: null, cts: null, dcd: null },
    }));
    await t.ports.refreshPorts([{ path: "/dev/pts/7" }]);
    await t.session.togglePort();
    t.signals.setPollEnabled(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(reads()).toBe(1);
    expect(t.connection.pollEnabled).toBe(true);
    expect({ ...t.connection.inputLines }).toEqual({
      ri: false,
      dsr: false,
      cts: false,
    });

    // A line that reads at all keeps the poll going, as on a serial port.
    t.shell.handlers.set("serial_get", () => ({
      ok: true,
      value: { ri: null, dsr: null, cts: false, dcd: null },
    }));
    t.signals.setPollEnabled(false);
    t.signals.setPollEnabled(true);
    await vi.advanceTimersByTimeAsync(600);
    expect(reads()).toBe(5);
  });

  it("reads nothing while the window is minimised, and reads at once when it is shown", async () => {
    vi.useFakeTimers();
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    await t.session.togglePort();
    t.signals.setPollEnabled(true);
    await flush();
    expect(reads()).toBe(1);
    try {
      setPageHidden(true);
      await vi.advanceTimersByTimeAsync(1000);
      expect(reads()).toBe(1);

      setPageHidden(false);
      await flush();
      expect(reads()).toBe(2);
      await vi.advanceTimersByTimeAsync(400);
      expect(reads()).toBe(4);
    } finally {
      setPageHidden(false);
    }
  });

  it("starts with the open when the box was checked before, and stops with the close", async () => {
    vi.useFakeTimers();
    t.signals.setPollEnabled(true);
    expect(reads()).toBe(0);
    await t.ports.refreshPorts([{ path: "/dev/ttyUSB0" }]);
    await t.session.togglePort();
    await flush();
    expect(reads()).toBe(1);
    await t.session.togglePort();
    await vi.advanceTimersByTimeAsync(1000);
    expect(reads()).toBe(1);
  });
});
