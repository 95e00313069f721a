// Serial line settings: the choices offered, the effective baud rate, the open record and the
// signature that tells whether an open connection still matches the controls.

import type { Parity, SerialConfig } from "../../core/contract";

export const BAUD_PRESETS: readonly number[] = [
  300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,
  128000, 230400, 256000, 460800, 512000, 750000, 921600, 1000000, 1152000,
  1500000, 2000000, 2500000, 3000000,
];

export const DATA_BITS = ["5", "6", "7", "8"] as const;
export const STOP_BITS = ["1", "2"] as const;

export const PARITIES: ReadonlyArray<{ value: Parity; text: string }> = [
  { value: "none", text: "None" },
  { value: "even", text: "Even" },
  { value: "odd", text: "Odd" },
];

export type FlowControl = "none" | "rtscts" | "xonxoff";

export const FLOW_CONTROLS: ReadonlyArray<{
  value: FlowControl;
  text: string;
}> = [
  { value: "none", text: "None" },
  { value: "rtscts", text: "RTS/CTS" },
  { value: "xonxoff", text: "XON/XOFF" },
];

export const MAX_BAUD = 4294967295;

export interface LineForm {
  baudRateSelect: string;
  baudRateManualInput: string;
  baudRateManual: boolean;
  dataBits: string;
  stopBits: string;
  parity: string;
  flowControl: string;
}

/** The baud rate to open with, or 0 when the entered text is not an integer in 1…2^32−1. */
export function effectiveBaud(form: LineForm): number {
  let value: number;
  if (form.baudRateManual) {
    const text = form.baudRateManualInput.trim();
    value = text === "" ? NaN : Number(text);
  } else {
    value = parseInt(form.baudRateSelect, 10);
  }
  return Number.isInteger(value) && value >= 1 && value <= MAX_BAUD ? value : 0;
}

export function parityOf(value: string): Parity {
  return value === "even" || value === "odd" ? value : "none";
}

export function flowControlOf(value: string): FlowControl {
  return value === "rtscts" || value === "xonxoff" ? value : "none";
}

export function serialConfig(form: LineForm, baudRate: number): SerialConfig {
  const flow = flowControlOf(form.flowControl);
  return {
    baudRate,
    dataBits: parseInt(form.dataBits, 10),
    stopBits: parseInt(form.stopBits, 10),
    parity: parityOf(form.parity),
    rtscts: flow === "rtscts",
    xonxoff: flow === "xonxoff",
  };
}

export function configSignature(path: string, form: LineForm): string {
  return [
    path,
    effectiveBaud(form),
    form.dataBits,
    form.stopBits,
    form.parity,
    form.flowControl,
  ].join("|");
}
