import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  choosePort,
  preparePage,
  text,
  toasts,
  waitForLed,
  waitUntil,
  wireCalls,
} from "./connectionPage";
import { FakeBluez } from "./fakeBluez";
import { App } from "./harness";

const UART_SERVICE = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
const UART_TX = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
const UART_RX = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";
const UART = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01";
const TX = `${UART}/service0010/char0011`;
const RX = `${UART}/service0010/char0012`;

const hex = (text: string) => Buffer.from(text).toString("hex");

const scenario = {
  adapters: [
    {
      devices: [
        { address: "11:22:33:44:55:66", rssi: -30 },
        { name: "Thermo", address: "AA:BB:CC:DD:EE:01", rssi: -70 },
        {
          name: "Nordic_UART",
          address: "C0:FF:EE:00:00:01",
          rssi: -40,
          services: [
            {
              uuid: UART_SERVICE,
              characteristics: [
                { uuid: UART_TX, flags: ["notify"], greeting: hex("hello\n") },
                { uuid: UART_RX, flags: ["write-without-response"] },
              ],
            },
          ],
        },
      ],
    },
  ],
};

const AREA = 'document.getElementById("receiveArea").textContent';

async function waitForArea(app: App, pattern: RegExp): Promise<void> {
  await waitUntil(
    app,
    `return new RegExp(arguments[0]).test(${AREA})`,
    async () =>
      `receive area matching ${pattern} (it holds ${JSON.stringify(
        await app.driver.executeScript<string>(`return ${AREA}`),
      )})`,
    pattern.source,
  );
}

describe("Bluetooth LE peripherals from the connection panel", () => {
  let fake: FakeBluez;
  let app: App;

  beforeAll(async () => {
    fake = await FakeBluez.start(scenario);
    app = await App.start({ env: { DBUS_SYSTEM_BUS_ADDRESS: fake.address } });
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app);
  });
  afterAll(async () => {
    await app?.stop();
    await fake?.stop();
  });

  it("lists the scanned peripherals, named ones first by signal", async () => {
    await choosePort(app, "BLE");
    // Choosing BLE scans once; the list shows when the scan is back.
    await waitUntil(
      app,
      'const list = document.getElementById("bleList"); return list && list.offsetParent !== null && list.querySelectorAll(".ble-device").length === 3',
      "three scanned devices",
    );
    const rows = await app.driver.executeScript<string[][]>(
      `return Array.from(document.querySelectorAll("#bleList .ble-device")).map((b) =>
         [b.querySelector(".ble-name")?.textContent ?? "", b.querySelector(".ble-address").textContent])`,
    );
    expect(rows).toEqual([
      ["Nordic_UART", "C0:FF:EE:00:00:01"],
      ["Thermo", "AA:BB:CC:DD:EE:01"],
      ["", "11:22:33:44:55:66"],
    ]);
    const scans = await wireCalls(app, "ble_scan");
    expect(scans.map((c) => [c.args, c.reply?.ok])).toEqual([
      [{ ms: 4000 }, true],
    ]);
  });

  it("opens the chosen peripheral and shows what it notifies", async () => {
    await app.driver
      .findElement(By.css("#bleList .ble-device:first-child"))
      .click();
    expect(
      await app.driver.executeScript(
        'return document.getElementById("netIp").value',
      ),
    ).toBe("C0:FF:EE:00:00:01");
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
    expect(await text(app, "connectBtn")).toBe("Close");
    const opens = await wireCalls(app, "serial_open");
    expect(opens.at(-1)?.args.path).toBe("BLE:C0:FF:EE:00:00:01");

    await waitForArea(app, /hello\n/);
    expect(
      await fake.command(`notify ${TX} ${hex("from the peripheral\n")}`),
    ).toBe("ok");
    await waitForArea(app, /hello\nfrom the peripheral\n/);

    const sent = await app.invoke("serial_write", { data: [0x41, 0x54, 0x0d] });
    expect(sent).toEqual({ ok: true, value: null });
    expect(await fake.command(`writes ${RX}`)).toBe('[["41540d", "command"]]');
  });

  it("ends the connection when the peripheral goes away", async () => {
    expect(await fake.command(`remove ${UART}`)).toBe("ok");
    await waitForLed(app, false);
    expect(await text(app, "connectBtn")).toBe("Open");
  });

  // The fake's bus stays up (the driven session loses its way without it); the adapter goes.
  it("tells why a scan fails once the adapter is unplugged", async () => {
    expect(await fake.command("remove /org/bluez/hci0")).toBe("ok");
    await (await byId(app, "bleScanBtn")).click();
    await waitUntil(
      app,
      'return Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent.includes("no Bluetooth adapter"))',
      async () =>
        `a scan failure toast (toasts: ${JSON.stringify(await toasts(app))})`,
    );
    const scans = await wireCalls(app, "ble_scan");
    expect(scans.at(-1)?.reply?.error?.code).toBe("error.ble.open");
  });
});
