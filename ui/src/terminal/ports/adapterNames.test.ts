import { describe, expect, it } from "vitest";
import {
  knownAdapterName,
  normalizeUsbId,
  type AdapterFacts,
} from "./adapterNames";

describe("normalizeUsbId", () => {
  it.each([
    ["1a86", "1A86"],
    ["0x1a86", "1A86"],
    ["  0X7523 ", "7523"],
    ["5", "0005"],
    ["", ""],
    ["12345", ""],
    ["xyz", ""],
    [null, ""],
  ])("%j → %j", (raw, id) => {
    expect(normalizeUsbId(raw)).toBe(id);
  });
});

const cases: Array<[string, AdapterFacts, string]> = [
  // probes by id win over everything
  ["ST-Link V2 by id", { vendorId: "0483", productId: "3748" }, "ST-Link V2"],
  [
    "ST-Link V2-1 by id",
    { vendorId: "0483", productId: "374b" },
    "ST-Link V2-1",
  ],
  ["ST-Link V3 by id", { vendorId: "0483", productId: "3754" }, "ST-Link V3"],
  [
    "ST-Link V3PWR by id",
    { vendorId: "0483", productId: "3757" },
    "ST-Link V3PWR",
  ],
  ["CMSIS-DAP by id", { vendorId: "C251", productId: "F001" }, "CMSIS-DAP"],
  ["DAPLink by id", { vendorId: "0D28", productId: "0204" }, "DAPLink"],
  [
    "J-Link by id with 0x",
    { vendorId: "0x1366", productId: "0x0105" },
    "J-Link",
  ],
  ["Black Magic by id", { vendorId: "1D50", productId: "6018" }, "Black Magic"],
  [
    "probe id beats a chip name",
    { vendorId: "2E8A", productId: "000C", friendlyName: "CH340 thing" },
    "RPi Debug Probe",
  ],
  // probes by name, the specific names before the general ones
  ["STC USB Link", { friendlyName: "STC-USB Link" }, "STC USB Link"],
  ["STCLink", { manufacturer: "STCLINK" }, "STC USB Link"],
  ["V3PWR", { friendlyName: "STLINK-V3PWR" }, "ST-Link V3PWR"],
  ["V2.1", { friendlyName: "STM32 STLink V2.1" }, "ST-Link V2-1"],
  ["V2_1", { friendlyName: "ST_LINK_V2_1" }, "ST-Link V2-1"],
  ["V3 MINIE", { friendlyName: "STLINK-V3MINIE" }, "ST-Link V3"],
  ["V3 SET", { friendlyName: "ST-LINK V3 SET" }, "ST-Link V3"],
  ["plain V2", { friendlyName: "st-link v2" }, "ST-Link V2"],
  ["plain ST-Link", { friendlyName: "STLink Virtual COM Port" }, "ST-Link"],
  ["J-Link OB", { friendlyName: "J-Link OB-SAM3U128" }, "J-Link OB"],
  ["J-Link", { manufacturer: "SEGGER J-Link" }, "J-Link"],
  ["LPC-Link 2", { friendlyName: "LPC-LINK2 CMSIS-DAP" }, "LPC-Link2"],
  ["MCU-Link", { friendlyName: "MCU-LINK CMSIS-DAP" }, "MCU-Link"],
  [
    "Debugprobe on Pico",
    { friendlyName: "Debugprobe on Pico (CMSIS-DAP)" },
    "RPi Debug Probe",
  ],
  [
    "Raspberry Pi Debug Probe",
    { friendlyName: "Raspberry Pi Debug Probe" },
    "RPi Debug Probe",
  ],
  ["Black Magic", { friendlyName: "Black Magic Probe" }, "Black Magic"],
  ["KitProg3", { friendlyName: "KitProg3 CMSIS-DAP" }, "KitProg3"],
  ["WCH-LinkE", { friendlyName: "WCH-LinkE-R0-1v3" }, "WCH-LinkE"],
  ["WCH-Link", { friendlyName: "WCH-Link" }, "WCH-Link"],
  ["DAP-Link", { friendlyName: "DAPLink CMSIS-DAP" }, "DAPLink"],
  ["DAP v2", { friendlyName: "My DAP v2 probe" }, "CMSIS-DAP"],
  [
    "friendly name before manufacturer",
    { friendlyName: "J-Link", manufacturer: "ST-LINK" },
    "J-Link",
  ],
  [
    "a word inside another word does not count",
    { friendlyName: "BEST-LINKER" },
    "",
  ],
  // chips by id
  ["CH340 by lower-case id", { vendorId: "1a86", productId: "7523" }, "CH340"],
  ["CP2102", { vendorId: "10C4", productId: "EA60" }, "CP2102"],
  ["FT232R", { vendorId: "0403", productId: "6001" }, "FT232R"],
  ["CH347 (one of four ids)", { vendorId: "1A86", productId: "55DD" }, "CH347"],
  ["PL2303GS", { vendorId: "067B", productId: "23C3" }, "PL2303GS"],
  [
    "Arduino Uno from the other vendor",
    { vendorId: "2A03", productId: "0043" },
    "Arduino Uno",
  ],
  ["RP2040", { vendorId: "2E8A", productId: "0005" }, "RP2040"],
  ["MCP2221", { vendorId: "04D8", productId: "00DD" }, "MCP2221"],
  // chips by name
  [
    "CH343 with package letters",
    { friendlyName: "USB Serial ch343p" },
    "CH343P",
  ],
  ["CH9102 from the manufacturer", { manufacturer: "CH9102F" }, "CH9102F"],
  ["GD32 CDC", { friendlyName: "GD32VF USB CDC ACM in FS Mode" }, "GD32"],
  ["AT32", { friendlyName: "AT32 Virtual Com Port" }, "AT32"],
  // vendors
  [
    "FTDI vendor, unknown product",
    { vendorId: "0403", productId: "1234" },
    "FTDI",
  ],
  ["STC vendor", { vendorId: "34BF", productId: "0001" }, "STC"],
  ["SEGGER vendor", { vendorId: "1366", productId: "1015" }, "SEGGER"],
  [
    "an invalid vendor id counts as empty",
    { vendorId: "10C4X", productId: "EA60" },
    "",
  ],
  // vendor words
  ["QinHeng manufacturer", { manufacturer: "QinHeng Electronics" }, "WCH"],
  ["沁恒", { manufacturer: "南京沁恒微电子" }, "WCH"],
  ["STCmicro", { manufacturer: "STCmicro Technology" }, "STC"],
  ["宏晶", { friendlyName: "宏晶科技 USB" }, "STC"],
  [
    "nothing known",
    { friendlyName: "USB2.0-Serial", manufacturer: "Generic" },
    "",
  ],
  ["no facts at all", {}, ""],
];

describe("knownAdapterName", () => {
  it.each(cases)("%s", (_name, facts, expected) => {
    expect(knownAdapterName(facts)).toBe(expected);
  });
});
