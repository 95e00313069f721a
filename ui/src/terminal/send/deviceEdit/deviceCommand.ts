// The device memory command: AA 01, address (big-endian), type code, value (big-endian), sum.

export const DEVICE_TYPES = [
  { value: "uint8", label: "uint8_t", code: 1, size: 1 },
  { value: "int8", label: "int8_t", code: 2, size: 1 },
  { value: "uint16", label: "uint16_t", code: 3, size: 2 },
  { value: "int16", label: "int16_t", code: 4, size: 2 },
  { value: "uint32", label: "uint32_t", code: 5, size: 4 },
  { value: "int32", label: "int32_t", code: 6, size: 4 },
  { value: "float", label: "float", code: 7, size: 4 },
] as const;

export type DeviceType = (typeof DEVICE_TYPES)[number]["value"];

const INTEGER_RANGES: Record<Exclude<DeviceType, "float">, [number, number]> = {
  uint8: [0, 0xff],
  int8: [-0x80, 0x7f],
  uint16: [0, 0xffff],
  int16: [-0x8000, 0x7fff],
  uint32: [0, 0xffffffff],
  int32: [-0x80000000, 0x7fffffff],
};

export type DeviceCommandResult =
  | { ok: true; bytes: Uint8Array }
  | { ok: false; key: string; level: "warning" | "error" };

/** "0x" and hexadecimal digits, or decimal digits; null outside 0…65535 or when malformed. */
export function parseAddress(text: string): number | null {
  let value: number;
  if (/^0x[0-9a-f]+$/i.test(text)) value = parseInt(text.slice(2), 16);
  else if (/^\d+$/.test(text)) value = parseInt(text, 10);
  else return null;
  return value <= 0xffff ? value : null;
}

/** The value for the type, or null when it is malformed or out of the type's range. */
export function parseDeviceValue(
  type: DeviceType,
  text: string,
): number | null {
  if (type === "float") {
    if (!/^[+-]?(\d+(\.\d*)?|\.\d+)(e[+-]?\d+)?$/i.test(text)) return null;
    const value = Number(text);
    return Number.isFinite(Math.fround(value)) ? value : null;
  }
  if (!/^[+-]?\d+$/.test(text)) return null;
  const value = Number(text);
  const [min, max] = INTEGER_RANGES[type];
  return value >= min && value <= max ? value : null;
}

export function buildDeviceCommand(
  address: number,
  type: DeviceType,
  value: number,
): Uint8Array {
  const layout = DEVICE_TYPES.find((t) => t.value === type)!;
  const out = new Uint8Array(6 + layout.size);
  const view = new DataView(out.buffer);
  out[0] = 0xaa;
  out[1] = 0x01;
  view.setUint16(2, address);
  out[4] = layout.code;
  const setters: Record<DeviceType, () => void> = {
    uint8: () => view.setUint8(5, value),
    int8: () => view.setInt8(5, value),
    uint16: () => view.setUint16(5, value),
    int16: () => view.setInt16(5, value),
    uint32: () => view.setUint32(5, value),
    int32: () => view.setInt32(5, value),
    float: () => view.setFloat32(5, value),
  };
  setters[type]();
  let sum = 0;
  for (let i = 0; i < out.length - 1; i++) sum = (sum + out[i]) & 0xff;
  out[out.length - 1] = sum;
  return out;
}

function isDeviceType(type: string): type is DeviceType {
  return DEVICE_TYPES.some((t) => t.value === type);
}

/** Validates the three fields (already trimmed) and builds the command, or names the message. */
export function deviceModifyCommand(
  addressText: string,
  type: string,
  valueText: string,
): DeviceCommandResult {
  if (!addressText || !valueText)
    return { ok: false, key: "mod.err.addrEmpty", level: "warning" };
  const address = parseAddress(addressText);
  if (address === null)
    return { ok: false, key: "mod.err.addrInvalid", level: "error" };
  if (!isDeviceType(type))
    return { ok: false, key: "mod.err.type", level: "error" };
  const value = parseDeviceValue(type, valueText);
  if (value === null)
    return { ok: false, key: `mod.err.${type}`, level: "error" };
  return { ok: true, bytes: buildDeviceCommand(address, type, value) };
}
