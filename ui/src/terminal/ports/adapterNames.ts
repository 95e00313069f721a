// Readable names for known USB serial chips, debug probes and their vendors.

export interface AdapterFacts {
  vendorId?: string | null;
  productId?: string | null;
  friendlyName?: string | null;
  manufacturer?: string | null;
}

/** "0x1a86" → "1A86", "55" → "0055"; anything that is not one to four hex digits → "". */
export function normalizeUsbId(raw: string | null | undefined): string {
  let id = (raw ?? "").trim();
  if (/^0x/i.test(id)) id = id.slice(2);
  if (!/^[0-9a-f]{1,4}$/i.test(id)) return "";
  return id.toUpperCase().padStart(4, "0");
}

function idTable(rows: ReadonlyArray<[string, string[]]>): Map<string, string> {
  const table = new Map<string, string>();
  for (const [name, keys] of rows) for (const key of keys) table.set(key, name);
  return table;
}

const PROBES_BY_ID = idTable([
  ["ST-Link V2", ["0483:3748"]],
  ["ST-Link V2-1", ["0483:374B", "0483:3752"]],
  ["ST-Link V3", ["0483:374E", "0483:374F", "0483:3753", "0483:3754"]],
  ["ST-Link V3PWR", ["0483:3757"]],
  ["DAPLink", ["0D28:0204"]],
  ["CMSIS-DAP", ["0D28:0205", "C251:F001"]],
  ["J-Link", ["1366:0105"]],
  ["LPC-Link2", ["1FC9:0090"]],
  ["RPi Debug Probe", ["2E8A:000C"]],
  ["Black Magic", ["1D50:6018"]],
]);

const CHIPS_BY_ID = idTable([
  ["FT232R", ["0403:6001"]],
  ["FT2232H", ["0403:6010"]],
  ["FT4232H", ["0403:6011"]],
  ["FT232H", ["0403:6014"]],
  ["FT-X", ["0403:6015"]],
  ["CP2102", ["10C4:EA60"]],
  ["CP2105", ["10C4:EA70"]],
  ["CP2108", ["10C4:EA71"]],
  ["CP2103", ["10C4:EA63"]],
  ["CP2104", ["10C4:8053"]],
  ["CH340", ["1A86:7523"]],
  ["CH340K", ["1A86:7522"]],
  ["CH341", ["1A86:5523"]],
  ["CH9102", ["1A86:55D4"]],
  ["CH342", ["1A86:55D2"]],
  ["CH343", ["1A86:55D3"]],
  ["CH344", ["1A86:55D5"]],
  ["CH9103", ["1A86:55D7"]],
  ["CH9101", ["1A86:55D8"]],
  ["CH348", ["1A86:55D9"]],
  ["CH347", ["1A86:55DA", "1A86:55DB", "1A86:55DD", "1A86:55DE"]],
  ["CH9104", ["1A86:55DF"]],
  ["CH9344", ["1A86:E018"]],
  ["PL2303", ["067B:2303"]],
  ["PL2303HXN", ["067B:23A3"]],
  ["PL2303GC", ["067B:23B3"]],
  ["PL2303GS", ["067B:23C3"]],
  ["STM32 CDC", ["0483:5740"]],
  ["Arduino Uno", ["2341:0043", "2A03:0043"]],
  ["Arduino Uno R1", ["2341:0001"]],
  ["Arduino Leonardo", ["2341:0036"]],
  ["GD32", ["28E9:018A"]],
  ["AT32", ["2E3C:5740"]],
  ["ESP32 USB-JTAG", ["303A:1001"]],
  ["ESP32-S2", ["303A:0002"]],
  ["nRF52 CDC", ["1915:521F"]],
  ["RP2040", ["2E8A:000A", "2E8A:0005"]],
  ["MCP2200", ["04D8:000A"]],
  ["MCP2221", ["04D8:00DD"]],
]);

const VENDORS: ReadonlyMap<string, string> = new Map([
  ["0403", "FTDI"],
  ["10C4", "CP210x"],
  ["1A86", "WCH"],
  ["34BF", "STC"],
  ["067B", "PL2303"],
  ["0483", "STMicroelectronics"],
  ["2341", "Arduino"],
  ["2A03", "Arduino"],
  ["303A", "ESP32"],
  ["1915", "Nordic"],
  ["2E8A", "Raspberry Pi"],
  ["04D8", "Microchip"],
  ["0D28", "mbed"],
  ["1366", "SEGGER"],
  ["1FC9", "NXP"],
]);

// Word boundaries that also hold next to "_" (which \b treats as a word character).
const B = "(?<![A-Za-z0-9])";
const E = "(?![A-Za-z0-9])";
const SEP = "[ _-]?";

function word(body: string): RegExp {
  return new RegExp(`${B}(?:${body})${E}`, "i");
}

// Order matters: the more specific probe names come before the general ones.
const PROBES_BY_NAME: ReadonlyArray<[RegExp, string]> = [
  [word(`STC${SEP}(?:USB${SEP})?LINK`), "STC USB Link"],
  [word(`ST${SEP}LINK${SEP}V3${SEP}PWR`), "ST-Link V3PWR"],
  [word(`ST${SEP}LINK${SEP}V2[-._]1`), "ST-Link V2-1"],
  [
    word(`ST${SEP}LINK${SEP}V3(?:${SEP}(?:MINIE|MINI|MODS|SET|E|S))?`),
    "ST-Link V3",
  ],
  [word(`ST${SEP}LINK${SEP}V2`), "ST-Link V2"],
  [word(`ST${SEP}LINK`), "ST-Link"],
  [word(`J${SEP}LINK${SEP}OB`), "J-Link OB"],
  [word(`J${SEP}LINK`), "J-Link"],
  [word(`LPC${SEP}LINK${SEP}2`), "LPC-Link2"],
  [word(`MCU${SEP}LINK`), "MCU-Link"],
  [
    word(
      `(?:RASPBERRY${SEP}PI|RPI)${SEP}DEBUG${SEP}PROBE|DEBUGPROBE\\s+ON\\s+PICO`,
    ),
    "RPi Debug Probe",
  ],
  [word(`BLACK${SEP}MAGIC`), "Black Magic"],
  [word(`KITPROG${SEP}3`), "KitProg3"],
  [word(`WCH${SEP}LINK${SEP}E`), "WCH-LinkE"],
  [word(`WCH${SEP}LINK`), "WCH-Link"],
  [word(`DAP${SEP}LINK`), "DAPLink"],
  [word(`CMSIS${SEP}DAP|USB${SEP}DAP|DAP${SEP}V[12]`), "CMSIS-DAP"],
];

// The suffix letters name the package ("CH340G", "CH343P") and stay part of the name.
const CHIP_WORD =
  /(?<![A-Za-z0-9])CH(?:340|341|342|343|344|347|348|9101|9102|9103|9104|9344)[A-Za-z]*(?![A-Za-z0-9])/i;

const CHIPS_BY_NAME: ReadonlyArray<[RegExp, string]> = [
  [/GD32VF USB CDC ACM in FS Mode/i, "GD32"],
  [/AT32 Virtual Com Port/i, "AT32"],
];

const STC_WORDS = /(?<![A-Za-z0-9])STC(?:micro)?(?![A-Za-z0-9])|宏晶/i;
const WCH_WORDS = /(?<![A-Za-z0-9])(?:WCH|QinHeng)(?![A-Za-z0-9])|沁恒/i;

function firstNameMatch(
  names: readonly string[],
  rules: ReadonlyArray<[RegExp, string]>,
): string {
  for (const name of names)
    for (const [pattern, result] of rules)
      if (pattern.test(name)) return result;
  return "";
}

/** The known name of an adapter, or "" when none of the rules applies. */
export function knownAdapterName(facts: AdapterFacts): string {
  const vendor = normalizeUsbId(facts.vendorId);
  const product = normalizeUsbId(facts.productId);
  const key = `${vendor}:${product}`;
  const names = [facts.friendlyName, facts.manufacturer]
    .map((n) => (n ?? "").trim())
    .filter((n) => n !== "");

  const probe = PROBES_BY_ID.get(key) ?? firstNameMatch(names, PROBES_BY_NAME);
  if (probe) return probe;
  const chip = CHIPS_BY_ID.get(key);
  if (chip) return chip;
  for (const name of names) {
    const m = CHIP_WORD.exec(name);
    if (m) return m[0].toUpperCase();
    const named = firstNameMatch([name], CHIPS_BY_NAME);
    if (named) return named;
  }
  const maker = VENDORS.get(vendor);
  if (maker) return maker;
  if (names.some((n) => STC_WORDS.test(n))) return "STC";
  if (names.some((n) => WCH_WORDS.test(n))) return "WCH";
  return "";
}
