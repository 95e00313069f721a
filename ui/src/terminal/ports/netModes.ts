// The four pseudo-ports, their address fields and the device paths built from them.

export const NET_MODES = ["TCP-S", "TCP-C", "UDP", "BLE"] as const;
export type NetMode = (typeof NET_MODES)[number];

export interface NetFields {
  ip: string;
  port: string;
  local: string;
}

export interface NetModeInfo {
  label: string;
  /** Chinese defaults of the English-only catalog keys "serial.netIp.<mode>" and "serial.netPort.<mode>". */
  ipLabelZh: string;
  portLabelZh: string;
  defaults: NetFields;
}

export const NET_MODE_INFO: Readonly<Record<NetMode, NetModeInfo>> = {
  "TCP-S": {
    label: "TCP Server 服务器",
    ipLabelZh: "监听IP",
    portLabelZh: "监听端口",
    defaults: { ip: "0.0.0.0", port: "8080", local: "" },
  },
  "TCP-C": {
    label: "TCP Client 客户端",
    ipLabelZh: "服务器IP",
    portLabelZh: "服务器端口",
    defaults: { ip: "127.0.0.1", port: "8080", local: "" },
  },
  UDP: {
    label: "User Datagram Protocol",
    ipLabelZh: "目标IP",
    portLabelZh: "本地→目标",
    defaults: { ip: "127.0.0.1", port: "8080", local: "8081" },
  },
  BLE: {
    label: "GATT",
    ipLabelZh: "设备",
    portLabelZh: "",
    defaults: { ip: "", port: "", local: "" },
  },
};

/** Whether a list value, or the part of a device path before its first ":", is a pseudo-port. */
export function isNetworkMode(value: string): boolean {
  const head = value.split(":", 1)[0];
  return (NET_MODES as readonly string[]).includes(head);
}

export function netModeOf(value: string): NetMode | null {
  return (NET_MODES as readonly string[]).includes(value)
    ? (value as NetMode)
    : null;
}

// An IPv6 literal needs brackets so its colons are not read as the port separator.
function hostPart(address: string): string {
  if (!address.includes(":")) return address;
  if (address.startsWith("[") && address.endsWith("]")) return address;
  return `[${address}]`;
}

/**
 * The path the core opens for a list value and the address fields, or "" when the fields
 * needed for that mode are missing.
 */
export function devicePath(selection: string, fields: NetFields): string {
  const mode = netModeOf(selection);
  if (!mode) return selection;
  const ip = fields.ip.trim();
  const port = fields.port.trim();
  const local = fields.local.trim();
  switch (mode) {
    case "BLE":
      // A Bluetooth address is matched as written ("AA:BB:…"), so it gets no brackets.
      return ip ? `BLE:${ip}` : "";
    case "UDP":
      if (!local) return "";
      return ip && port
        ? `UDP:${local}>${hostPart(ip)}:${port}`
        : `UDP:${local}`;
    case "TCP-S":
    case "TCP-C":
      return ip && port ? `${mode}:${hostPart(ip)}:${port}` : "";
  }
}

/**
 * The list entry after the pseudo-ports whose field takes any device path (a pseudo-terminal,
 * a /dev/serial/by-id link, a port the system does not list), opened as a serial port.
 */
export const DEVICE_PATH_ENTRY = "PATH";

export interface PortProblem {
  /** The port text as entered, trimmed. */
  text: string;
  /** The lowest port allowed for that field. */
  min: number;
}

function checkPort(text: string, min: number): PortProblem | null {
  const t = text.trim();
  const n = /^\d{1,5}$/.test(t) ? Number(t) : NaN;
  return n >= min && n <= 65535 ? null : { text: t, min };
}

/**
 * A port field of a complete address that is no port: ports are 1 to 65535, and UDP's local
 * port may be 0 (any free port). A UDP local binding written as an address is left to the core.
 */
export function portProblem(
  mode: NetMode | null,
  fields: NetFields,
): PortProblem | null {
  switch (mode) {
    case "TCP-S":
    case "TCP-C":
      return checkPort(fields.port, 1);
    case "UDP": {
      const local = fields.local.trim();
      const own = /^\d+$/.test(local) ? checkPort(local, 0) : null;
      if (own) return own;
      return fields.ip.trim() && fields.port.trim()
        ? checkPort(fields.port, 1)
        : null;
    }
    default:
      return null;
  }
}

export type NetConfig = Partial<Record<NetMode, NetFields>>;

function text(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** A mode's fields: its defaults, overlaid with the texts stored for it. */
export function loadNetFields(mode: NetMode, stored: unknown): NetFields {
  const defaults = NET_MODE_INFO[mode].defaults;
  const all =
    typeof stored === "object" && stored !== null && !Array.isArray(stored)
      ? (stored as Record<string, unknown>)
      : {};
  const own = all[mode];
  const record =
    typeof own === "object" && own !== null && !Array.isArray(own)
      ? (own as Record<string, unknown>)
      : {};
  return {
    ip: text(record.ip, defaults.ip),
    port: text(record.port, defaults.port),
    local: text(record.local, defaults.local),
  };
}

/** The stored `netConfig` with one mode's record replaced by the trimmed fields. */
export function withNetFields(
  stored: unknown,
  mode: NetMode,
  fields: NetFields,
): Record<string, unknown> {
  const base =
    typeof stored === "object" && stored !== null && !Array.isArray(stored)
      ? { ...(stored as Record<string, unknown>) }
      : {};
  base[mode] = {
    ip: fields.ip.trim(),
    port: fields.port.trim(),
    local: fields.local.trim(),
  };
  return base;
}
