import { createServer } from "node:net";
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  chooseOption,
  choosePort,
  clearWire,
  ledConnected,
  preparePage,
  text,
  toasts,
  typeInto,
  waitForLed,
  waitForText,
  waitUntil,
  wireCalls,
} from "./connectionPage";
import { App } from "./harness";
import { PtyPeer } from "./pty";
import { Simulator } from "./sim";

const MISSING = "/dev/ttyQUILLON-missing";

// A loopback port with nobody listening.
async function closedPort(): Promise<number> {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() =>
        resolve(typeof address === "object" && address ? address.port : 9),
      );
    });
  });
}

describe("serial ports opened from the connection panel", () => {
  let app: App;
  let first: PtyPeer;
  let second: PtyPeer;

  beforeAll(async () => {
    first = await PtyPeer.open();
    second = await PtyPeer.open();
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app, [
      { path: first.path, manufacturer: "QinHeng Electronics" },
      { path: second.path },
      { path: MISSING },
    ]);
  });
  afterAll(async () => {
    first?.close();
    second?.close();
    await app?.stop();
  });

  it("opens a pseudo-terminal, shows the connection and pushes DTR and RTS", async () => {
    await choosePort(app, first.path);
    await clearWire(app);
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);

    expect(await text(app, "connectBtn")).toBe("Close");
    expect(await text(app, "sbConnState")).toBe("Connected — WCH");
    expect(await text(app, "sbPort")).toBe(first.path);
    expect(await text(app, "sbBaud")).toBe("115200 bps");
    expect(
      await app.driver.executeScript(
        'return document.getElementById("statusBar").classList.contains("connected")',
      ),
    ).toBe(true);

    const opens = await wireCalls(app, "serial_open");
    expect(opens.map((c) => [c.args, c.reply?.ok])).toEqual([
      [
        {
          path: first.path,
          config: {
            baudRate: 115200,
            dataBits: 8,
            stopBits: 1,
            parity: "none",
            rtscts: false,
            xonxoff: false,
          },
        },
        true,
      ],
    ]);
    const lines = await waitUntil<boolean>(
      app,
      'return window.__wire.some((c) => c.cmd === "serial_set" && c.reply)',
    );
    expect(lines).toBe(true);
    expect((await wireCalls(app, "serial_set")).map((c) => c.args)).toEqual([
      { dtr: false, rts: false },
    ]);

    // The core holds the device the page chose.
    expect((await app.invoke("serial_write", { data: [0x51] })).ok).toBe(true);
    expect([...(await first.receive(1))]).toEqual([0x51]);
  });

  it("sends a toggled DTR at once and pushes it again after a change of port", async () => {
    await clearWire(app);
    await (await byId(app, "sigDTR")).click();
    await waitUntil(
      app,
      'return window.__wire.some((c) => c.cmd === "serial_set" && c.reply)',
    );
    expect(
      (await wireCalls(app, "serial_set")).map((c) => [c.args, c.reply?.ok]),
    ).toEqual([[{ dtr: true }, true]]);
    expect(await (await byId(app, "sigDTR")).getAttribute("aria-pressed")).toBe(
      "true",
    );

    await clearWire(app);
    await choosePort(app, second.path);
    await waitForText(app, "sbPort", second.path);
    await waitUntil(
      app,
      'return window.__wire.filter((c) => c.cmd === "serial_set" && c.reply).length === 1',
      "the lines pushed after the reconnection",
    );
    expect(await ledConnected(app)).toBe(true);
    expect((await wireCalls(app, "serial_close")).length).toBe(1);
    expect(
      (await wireCalls(app, "serial_open")).map((c) => c.args.path),
    ).toEqual([second.path]);
    expect((await wireCalls(app, "serial_set")).map((c) => c.args)).toEqual([
      { dtr: true, rts: false },
    ]);
    expect(await text(app, "sbConnState")).toBe("Connected");
  });

  it("closes from the connect button", async () => {
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, false);
    expect(await text(app, "connectBtn")).toBe("Open");
    expect(await text(app, "sbConnState")).toBe("Disconnected");
  });

  it("with RTS/CTS disables the RTS button and pushes only DTR", async () => {
    await chooseOption(app, "flowControl", "rtscts");
    expect(await (await byId(app, "sigRTS")).isEnabled()).toBe(false);
    await clearWire(app);
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
    await waitUntil(
      app,
      'return window.__wire.some((c) => c.cmd === "serial_set" && c.reply)',
    );
    expect((await wireCalls(app, "serial_set")).map((c) => c.args)).toEqual([
      { dtr: true },
    ]);
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, false);
    await chooseOption(app, "flowControl", "none");
  });

  it("shows the mapped message when the device is missing", async () => {
    await choosePort(app, MISSING);
    await (await byId(app, "connectBtn")).click();
    const message = `Failed to open ${MISSING}: device not found, refresh the port list`;
    await waitUntil(
      app,
      'return Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent === arguments[0])',
      message,
      message,
    );
    expect(await ledConnected(app)).toBe(false);
    expect(await text(app, "connectBtn")).toBe("Open");
  });
});

describe("a TCP client opened from the connection panel", () => {
  let app: App;
  let first: Simulator;
  let second: Simulator;
  const portOf = (sim: Simulator) => sim.endpoint.split(":").at(-1)!;

  beforeAll(async () => {
    const args = ["--stream", "text", "--rate", "10"];
    first = await Simulator.start(["--device", "TCP-S:127.0.0.1:0", ...args]);
    second = await Simulator.start(["--device", "TCP-S:127.0.0.1:0", ...args]);
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app);
  });
  afterAll(async () => {
    first?.stop();
    second?.stop();
    await app?.stop();
  });

  it("connects to the simulator with the address fields", async () => {
    await choosePort(app, "TCP-C");
    expect(await (await byId(app, "serialFold")).isDisplayed()).toBe(false);
    expect(await text(app, "netIpLabel")).toBe("Server IP");
    expect(await (await byId(app, "netIp")).getAttribute("value")).toBe(
      "127.0.0.1",
    );
    await typeInto(app, "netPort", portOf(first));
    await clearWire(app);
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
    const path = `TCP-C:127.0.0.1:${portOf(first)}`;
    expect(await text(app, "sbPort")).toBe(path);
    expect(await text(app, "sbBaud")).toBe("—");
    expect(await text(app, "sbConnState")).toBe("Connected");
    expect(
      (await wireCalls(app, "serial_open")).map((c) => c.args.path),
    ).toEqual([path]);
  });

  it("reconnects once when the port field changes while connected", async () => {
    await clearWire(app);
    await typeInto(app, "netPort", portOf(second));
    const path = `TCP-C:127.0.0.1:${portOf(second)}`;
    await waitForText(app, "sbPort", path);
    await waitForLed(app, true);
    expect((await wireCalls(app, "serial_close")).length).toBe(1);
    expect(
      (await wireCalls(app, "serial_open")).map((c) => [
        c.args.path,
        c.reply?.ok,
      ]),
    ).toEqual([[path, true]]);
    const stored = await app.driver.executeScript<string>(
      'return localStorage.getItem("serialSettings")',
    );
    expect(JSON.parse(stored).netConfig["TCP-C"]).toEqual({
      ip: "127.0.0.1",
      port: portOf(second),
      local: "",
    });
  });

  it("closes, and an open towards a closed port shows why it failed", async () => {
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, false);
    const port = await closedPort();
    await typeInto(app, "netPort", String(port));
    await (await byId(app, "connectBtn")).click();
    const prefix = `Open failed: Network connection failed: 127.0.0.1:${port}: `;
    await waitUntil(
      app,
      'return Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent.startsWith(arguments[0]))',
      prefix,
      prefix,
    );
    expect(await ledConnected(app)).toBe(false);
    expect((await toasts(app)).length).toBeGreaterThan(0);
  });

  it("does not open without a port and says so", async () => {
    await typeInto(app, "netPort", " ");
    await clearWire(app);
    await (await byId(app, "connectBtn")).click();
    await waitUntil(
      app,
      'return Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent === "Please enter the IP and port")',
    );
    expect(await wireCalls(app, "serial_open")).toEqual([]);
  });
});

describe("a device path typed by hand", () => {
  let app: App;
  let peer: PtyPeer;

  beforeAll(async () => {
    peer = await PtyPeer.open();
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app); // the pseudo-terminal is not in the list
  });
  afterAll(async () => {
    peer?.close();
    await app?.stop();
  });

  it("opens the typed path as a serial port", async () => {
    await (await byId(app, "portCombo")).click();
    await waitUntil(
      app,
      `const item = document.querySelector('#portComboMenu [data-value="PATH"]');
       return item && item.offsetParent !== null`,
    );
    await (
      await app.driver.findElement(By.css('#portComboMenu [data-value="PATH"]'))
    ).click();
    await waitForText(app, "portComboText", "Device path");
    await typeInto(app, "devicePathInput", peer.path);
    await clearWire(app);
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
    expect(
      (await wireCalls(app, "serial_open")).map((c) => c.args.path),
    ).toEqual([peer.path]);
    expect(await text(app, "sbPort")).toBe(peer.path);
    expect(await text(app, "sbBaud")).toBe("115200 bps");
    expect((await app.invoke("serial_write", { data: [0x52] })).ok).toBe(true);
    expect([...(await peer.receive(1))]).toEqual([0x52]);
  });

  it("shows the counters apart and readable on the connected bar", async () => {
    const facts = await app.driver.executeScript<{
      gap: number;
      contrast: number;
    }>(`
      const cells = [...document.querySelectorAll(".status-cell.counter")];
      const a = cells[0].getBoundingClientRect();
      const b = cells[1].getBoundingClientRect();
      const rgb = (text) => text.match(/[\\d.]+/g).slice(0, 3).map(Number);
      const lum = ([r, g, b]) => {
        const f = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
        return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
      };
      const fg = lum(rgb(getComputedStyle(document.getElementById("sbTx")).color));
      const bg = lum(rgb(getComputedStyle(document.getElementById("statusBar")).backgroundColor));
      return {
        gap: b.left - a.right,
        contrast: (Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05),
      };
    `);
    expect(facts.gap).toBeGreaterThanOrEqual(8);
    expect(facts.contrast).toBeGreaterThanOrEqual(4.5);
  });
});
