import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  readSerialSettings,
  registerSettingsSource,
  saveNetConfig,
  saveSerialSettings,
  SERIAL_SETTINGS_KEY,
  serialSettingsDefaults,
} from "./serialSettings";

const stored = () =>
  JSON.parse(localStorage.getItem(SERIAL_SETTINGS_KEY) ?? "null");

describe("serialSettings", () => {
  const stops: Array<() => void> = [];
  beforeEach(() => localStorage.clear());
  afterEach(() => stops.splice(0).forEach((s) => s()));

  it("reads defaults when nothing or something unparsable is stored", () => {
    const expected = {
      ...serialSettingsDefaults(),
      lastPort: null,
      netConfig: {},
      customPath: "",
    };
    expect(readSerialSettings(localStorage)).toEqual(expected);
    localStorage.setItem(SERIAL_SETTINGS_KEY, "{broken");
    expect(readSerialSettings(localStorage)).toEqual(expected);
    localStorage.setItem(SERIAL_SETTINGS_KEY, "[1,2]");
    expect(readSerialSettings(localStorage)).toEqual(expected);
  });

  it("keeps stored values of the right JSON type and defaults the others", () => {
    localStorage.setItem(
      SERIAL_SETTINGS_KEY,
      JSON.stringify({
        baudRateSelect: "9600",
        baudRateManual: "yes",
        dataBits: 7,
        echoTx: false,
        parity: null,
        lastPort: "UDP",
        netConfig: { UDP: { local: "9000" } },
      }),
    );
    const s = readSerialSettings(localStorage);
    expect(s.baudRateSelect).toBe("9600");
    expect(s.baudRateManual).toBe(false);
    expect(s.dataBits).toBe("8");
    expect(s.echoTx).toBe(false);
    expect(s.parity).toBe("none");
    expect(s.lastPort).toBe("UDP");
    expect(s.netConfig).toEqual({ UDP: { local: "9000" } });
  });

  it("merges every source's fields over the stored object, keeping netConfig", () => {
    saveNetConfig({ "TCP-C": { ip: "h", port: "1", local: "" } });
    stops.push(
      registerSettingsSource(() => ({
        baudRateSelect: "57600",
        lastPort: "/dev/ttyUSB0",
      })),
    );
    stops.push(registerSettingsSource(() => ({ hexDisplay: true })));
    saveSerialSettings();
    expect(stored()).toEqual({
      netConfig: { "TCP-C": { ip: "h", port: "1", local: "" } },
      baudRateSelect: "57600",
      lastPort: "/dev/ttyUSB0",
      hexDisplay: true,
    });
  });

  it("keeps the stored last port when nothing is selected", () => {
    localStorage.setItem(
      SERIAL_SETTINGS_KEY,
      JSON.stringify({ lastPort: "UDP" }),
    );
    stops.push(registerSettingsSource(() => ({ lastPort: "" })));
    saveSerialSettings();
    expect(stored().lastPort).toBe("UDP");
  });
});
