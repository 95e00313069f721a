import { describe, expect, it } from "vitest";
import {
  devicePath,
  isNetworkMode,
  loadNetFields,
  withNetFields,
  type NetFields,
} from "./netModes";

const f = (ip: string, port: string, local = ""): NetFields => ({
  ip,
  port,
  local,
});

describe("devicePath", () => {
  it.each([
    ["/dev/ttyUSB0", f("1.2.3.4", "1"), "/dev/ttyUSB0"],
    ["TCP-C", f("127.0.0.1", "8080"), "TCP-C:127.0.0.1:8080"],
    ["TCP-C", f(" 10.0.0.2 ", " 502 "), "TCP-C:10.0.0.2:502"],
    ["TCP-S", f("::", "9000"), "TCP-S:[::]:9000"],
    ["TCP-C", f("[fe80::1]", "23"), "TCP-C:[fe80::1]:23"],
    ["TCP-C", f("127.0.0.1", ""), ""],
    ["TCP-S", f("", "8080"), ""],
    ["UDP", f("::1", "8080", "8081"), "UDP:8081>[::1]:8080"],
    ["UDP", f("127.0.0.1", "8080", "8081"), "UDP:8081>127.0.0.1:8080"],
    ["UDP", f("", "", "8081"), "UDP:8081"],
    ["UDP", f("127.0.0.1", "", "8081"), "UDP:8081"],
    ["UDP", f("127.0.0.1", "8080", ""), ""],
    ["BLE", f("AA:BB:CC:DD:EE:FF", ""), "BLE:AA:BB:CC:DD:EE:FF"],
    ["BLE", f(" Nordic_UART ", ""), "BLE:Nordic_UART"],
    ["BLE", f("  ", ""), ""],
  ])("%s %j → %j", (selection, fields, path) => {
    expect(devicePath(selection, fields)).toBe(path);
  });
});

describe("isNetworkMode", () => {
  it.each([
    ["TCP-S", true],
    ["UDP", true],
    ["BLE:AA:BB", true],
    ["TCP-C:127.0.0.1:8080", true],
    ["/dev/ttyUSB0", false],
    ["tcp-c:1.2.3.4:5", false],
    ["", false],
  ])("%j → %s", (value, expected) => {
    expect(isNetworkMode(value)).toBe(expected);
  });
});

describe("address fields of a mode", () => {
  it("takes the defaults, overlaid with the stored texts of that mode only", () => {
    expect(loadNetFields("UDP", undefined)).toEqual(
      f("127.0.0.1", "8080", "8081"),
    );
    expect(
      loadNetFields("TCP-C", {
        "TCP-C": { ip: "192.168.1.9", port: 7, local: "x" },
        UDP: { ip: "ignored" },
      }),
    ).toEqual(f("192.168.1.9", "8080", "x"));
    expect(loadNetFields("BLE", { BLE: "not a record" })).toEqual(f("", ""));
  });

  it("replaces one mode's record with the trimmed fields and keeps the others", () => {
    const stored = { UDP: { ip: "a", port: "1", local: "2" } };
    expect(withNetFields(stored, "TCP-C", f(" h ", " 80 "))).toEqual({
      UDP: { ip: "a", port: "1", local: "2" },
      "TCP-C": { ip: "h", port: "80", local: "" },
    });
    expect(stored).toEqual({ UDP: { ip: "a", port: "1", local: "2" } });
  });
});
