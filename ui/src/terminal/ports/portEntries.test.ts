import { describe, expect, it } from "vitest";
import {
  bleTooltip,
  isChosenDevice,
  signalBars,
  sortBleDevices,
} from "./bleDevices";
import { placeMenu } from "./menuPlacement";
import {
  buildPortEntries,
  chooseSelection,
  portSignature,
  stepSelection,
} from "./portEntries";

const pseudo = ["TCP-S", "TCP-C", "UDP", "BLE", "PATH"];

describe("port entries", () => {
  it("offers an empty entry and the four pseudo-ports when there are no ports", () => {
    expect(buildPortEntries([]).map((e) => e.value)).toEqual(["", ...pseudo]);
  });

  it("labels ports by known name, else manufacturer, else product text", () => {
    const entries = buildPortEntries([
      {
        path: "/dev/ttyUSB0",
        vendorId: "1a86",
        productId: "7523",
        manufacturer: "wch.cn",
      },
      { path: "/dev/ttyACM0", manufacturer: "Acme", friendlyName: "Widget" },
      { path: "/dev/ttyACM1", friendlyName: "Widget" },
      { path: "/dev/ttyS0" },
    ]);
    expect(entries.map((e) => [e.value, e.label])).toEqual([
      ["/dev/ttyUSB0", "CH340"],
      ["/dev/ttyACM0", "Acme"],
      ["/dev/ttyACM1", "Widget"],
      ["/dev/ttyS0", ""],
      ["TCP-S", "TCP Server 服务器"],
      ["TCP-C", "TCP Client 客户端"],
      ["UDP", "User Datagram Protocol"],
      ["BLE", "GATT"],
      ["PATH", ""],
    ]);
  });

  it("signs the set of paths regardless of order", () => {
    const a = portSignature([
      { path: "/dev/ttyUSB1" },
      { path: "/dev/ttyACM0" },
    ]);
    const b = portSignature([
      { path: "/dev/ttyACM0" },
      { path: "/dev/ttyUSB1" },
    ]);
    expect(a).toBe(b);
    expect(a).toBe("/dev/ttyACM0|/dev/ttyUSB1");
  });

  const entries = buildPortEntries([
    { path: "/dev/ttyUSB0" },
    { path: "/dev/ttyUSB1" },
  ]);

  it.each([
    ["/dev/ttyUSB1", "UDP", "/dev/ttyUSB1"],
    ["/dev/gone", "UDP", "UDP"],
    [null, "/dev/gone", "/dev/ttyUSB0"],
    [null, null, "/dev/ttyUSB0"],
  ])("selection: previous %j, last port %j → %j", (previous, last, chosen) => {
    expect(chooseSelection(entries, previous, last)).toBe(chosen);
  });

  it("steps through the non-empty entries and wraps", () => {
    const none = buildPortEntries([]);
    expect(stepSelection(none, "BLE", 1)).toBe("PATH");
    expect(stepSelection(none, "PATH", 1)).toBe("TCP-S");
    expect(stepSelection(none, "TCP-S", -1)).toBe("PATH");
    expect(stepSelection(none, "", 1)).toBe("TCP-S");
    expect(stepSelection(entries, "PATH", 1)).toBe("/dev/ttyUSB0");
    expect(stepSelection(entries, "/dev/ttyUSB0", -1)).toBe("PATH");
  });
});

describe("menu placement", () => {
  it.each([
    ["room below", 100, 1000, false, 320],
    ["little room below, more above", 200, 300, true, 188],
    ["little room below, less above", 100, 300, false, 158],
  ])("%s", (_name, top, height, upwards, maxHeight) => {
    const combo = { left: 20, top, bottom: top + 30, width: 240 };
    const p = placeMenu(combo, height);
    expect(p.upwards).toBe(upwards);
    expect(p.maxHeight).toBe(maxHeight);
    expect(p.left).toBe(20);
    expect(p.minWidth).toBe(240);
    if (upwards) expect(p.bottom).toBe(height - top + 4);
    else expect(p.top).toBe(top + 34);
  });

  it("never gets shorter than 40 px", () => {
    expect(
      placeMenu({ left: 0, top: 20, bottom: 40, width: 10 }, 60).maxHeight,
    ).toBe(40);
  });
});

describe("Bluetooth devices", () => {
  it("lists named devices first and keeps the order otherwise", () => {
    const sorted = sortBleDevices([
      { address: "1" },
      { address: "2", name: "B" },
      { address: "3", name: null },
      { address: "4", name: "A" },
    ]);
    expect(sorted.map((d) => d.address)).toEqual(["2", "4", "1", "3"]);
  });

  it.each([
    [null, 0],
    [undefined, 0],
    [-100, 1],
    [-95, 1],
    [-79, 2],
    [-65, 3],
    [-40, 4],
    [-200, 1],
  ])("rssi %j lights %i bars", (rssi, bars) => {
    expect(signalBars(rssi)).toBe(bars);
  });

  it("marks the device named by the address field, ignoring case", () => {
    const d = { address: "AA:BB:CC:DD:EE:FF", name: "Sensor", rssi: -60 };
    expect(isChosenDevice(d, "aa:bb:cc:dd:ee:ff")).toBe(true);
    expect(isChosenDevice(d, "SENSOR")).toBe(true);
    expect(isChosenDevice(d, "")).toBe(false);
    expect(bleTooltip(d)).toBe("Sensor\nAA:BB:CC:DD:EE:FF\n-60 dBm");
  });
});
