import { describe, expect, it } from "vitest";
import {
  configSignature,
  effectiveBaud,
  serialConfig,
  type LineForm,
} from "./lineSettings";

const form = (over: Partial<LineForm> = {}): LineForm => ({
  baudRateSelect: "115200",
  baudRateManualInput: "",
  baudRateManual: false,
  dataBits: "8",
  stopBits: "1",
  parity: "none",
  flowControl: "none",
  ...over,
});

describe("effective baud rate", () => {
  it.each([
    ["preset", form({ baudRateSelect: "9600" }), 9600],
    [
      "preset ignores the manual text",
      form({ baudRateManualInput: "1" }),
      115200,
    ],
    [
      "manual",
      form({ baudRateManual: true, baudRateManualInput: "250000" }),
      250000,
    ],
    [
      "manual, padded",
      form({ baudRateManual: true, baudRateManualInput: " 31250 " }),
      31250,
    ],
    [
      "manual maximum",
      form({ baudRateManual: true, baudRateManualInput: "4294967295" }),
      4294967295,
    ],
    [
      "manual one past the maximum",
      form({ baudRateManual: true, baudRateManualInput: "4294967296" }),
      0,
    ],
    [
      "manual fraction",
      form({ baudRateManual: true, baudRateManualInput: "9600.5" }),
      0,
    ],
    [
      "manual zero",
      form({ baudRateManual: true, baudRateManualInput: "0" }),
      0,
    ],
    [
      "manual negative",
      form({ baudRateManual: true, baudRateManualInput: "-9600" }),
      0,
    ],
    [
      "manual empty",
      form({ baudRateManual: true, baudRateManualInput: "" }),
      0,
    ],
    [
      "manual text",
      form({ baudRateManual: true, baudRateManualInput: "fast" }),
      0,
    ],
    ["manual 1", form({ baudRateManual: true, baudRateManualInput: "1" }), 1],
  ])("%s", (_name, f, baud) => {
    expect(effectiveBaud(f)).toBe(baud);
  });
});

describe("open record and signature", () => {
  it.each([
    ["none", false, false],
    ["rtscts", true, false],
    ["xonxoff", false, true],
  ])("flow control %s", (flowControl, rtscts, xonxoff) => {
    expect(
      serialConfig(
        form({ flowControl, dataBits: "7", stopBits: "2", parity: "even" }),
        9600,
      ),
    ).toEqual({
      baudRate: 9600,
      dataBits: 7,
      stopBits: 2,
      parity: "even",
      rtscts,
      xonxoff,
    });
  });

  it("joins path, effective baud rate and the four selects", () => {
    expect(configSignature("/dev/ttyUSB0", form())).toBe(
      "/dev/ttyUSB0|115200|8|1|none|none",
    );
    expect(
      configSignature(
        "TCP-C:h:1",
        form({ baudRateManual: true, baudRateManualInput: "x" }),
      ),
    ).toBe("TCP-C:h:1|0|8|1|none|none");
  });
});
