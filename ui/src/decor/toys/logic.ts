// The arithmetic behind the toys, kept apart from their drawing.

export const BAND_COLORS = [
  "#1b1b1b",
  "#7b4a2a",
  "#d62d2d",
  "#f08a24",
  "#f2d22e",
  "#2f9e44",
  "#2b6fd6",
  "#8a4fd0",
  "#8c8c8c",
  "#f4f4f4",
] as const;

/** Ohms of two digit bands and a multiplier band. */
export function resistorOhms(d1: number, d2: number, mult: number): number {
  return (d1 * 10 + d2) * 10 ** mult;
}

export function formatOhms(ohms: number): string {
  const [div, unit] =
    ohms >= 1e6 ? [1e6, "M"] : ohms >= 1e3 ? [1e3, "k"] : [1, ""];
  const v = ohms / div;
  const text = Number.isInteger(v)
    ? String(v)
    : v.toFixed(1).replace(/\.0$/, "");
  return `${text}${unit}Ω`;
}

export const GATES = ["AND", "OR", "XOR", "NAND", "NOR"] as const;
export type Gate = (typeof GATES)[number];

export function gateOutput(gate: Gate, a: boolean, b: boolean): boolean {
  switch (gate) {
    case "AND":
      return a && b;
    case "OR":
      return a || b;
    case "XOR":
      return a !== b;
    case "NAND":
      return !(a && b);
    case "NOR":
      return !(a || b);
  }
}

export const DOT_MAX_MS = 220;

const MORSE: Readonly<Record<string, string>> = {
  ".-": "A",
  "-...": "B",
  "-.-.": "C",
  "-..": "D",
  ".": "E",
  "..-.": "F",
  "--.": "G",
  "....": "H",
  "..": "I",
  ".---": "J",
  "-.-": "K",
  ".-..": "L",
  "--": "M",
  "-.": "N",
  "---": "O",
  ".--.": "P",
  "--.-": "Q",
  ".-.": "R",
  "...": "S",
  "-": "T",
  "..-": "U",
  "...-": "V",
  ".--": "W",
  "-..-": "X",
  "-.--": "Y",
  "--..": "Z",
  "-----": "0",
  ".----": "1",
  "..---": "2",
  "...--": "3",
  "....-": "4",
  ".....": "5",
  "-....": "6",
  "--...": "7",
  "---..": "8",
  "----.": "9",
};

export function morseSymbol(pressMs: number): "." | "-" {
  return pressMs < DOT_MAX_MS ? "." : "-";
}

/** The letter of a dot-dash code, or "?" for none. */
export function morseLetter(code: string): string {
  return MORSE[code] ?? "?";
}

export const MIDDLE_C_HZ = 261.63;

export function noteHz(semitone: number): number {
  return MIDDLE_C_HZ * 2 ** (semitone / 12);
}

export const TRAFFIC_CYCLE_MS = 7000;
export type Light = "red" | "redAmber" | "green" | "amber";

/** Red 3 s, red and amber 0.5 s, green 2.5 s, amber 1 s. */
export function trafficLight(ms: number): Light {
  const at = ((ms % TRAFFIC_CYCLE_MS) + TRAFFIC_CYCLE_MS) % TRAFFIC_CYCLE_MS;
  if (at < 3000) return "red";
  if (at < 3500) return "redAmber";
  if (at < 6000) return "green";
  return "amber";
}

/** A stick offset of -radius..radius as a 0..1023 reading, centre 512. */
export function axisReading(offset: number, radius: number): number {
  const t = Math.max(-1, Math.min(1, offset / radius));
  return Math.round(((t + 1) / 2) * 1023);
}

/** Segments a..g lit for a hexadecimal digit. */
export const SEGMENTS: readonly string[] = [
  "abcdef",
  "bc",
  "abdeg",
  "abcdg",
  "bcfg",
  "acdfg",
  "acdefg",
  "abc",
  "abcdefg",
  "abcdfg",
  "abcefg",
  "cdefg",
  "adef",
  "bcdeg",
  "adefg",
  "aefg",
];

export function shiftIn(register: number, bit: boolean): number {
  return ((register << 1) | (bit ? 1 : 0)) & 0xff;
}

export const FUSE_BLOW_MS = 800;
export const DICE_ROLL_MS = 700;
export const NOTE_MS = 300;

export const LCD_MESSAGES: readonly (readonly [string, string])[] = [
  ["Hello, World!", "Baud: 115200"],
  ["Quillon ready", "8N1 no parity"],
  ["TX 55 AA 01 02", "RX checksum OK"],
  ["Temp:  23.5 C", "Humidity: 41 %"],
  ["Uptime 00:42:17", "Frames: 1024"],
];
export const LCD_MESSAGE_MS = 2500;
