import { describe, expect, it } from "vitest";
import {
  axisReading,
  formatOhms,
  gateOutput,
  GATES,
  morseLetter,
  morseSymbol,
  noteHz,
  resistorOhms,
  shiftIn,
  trafficLight,
} from "./logic";

describe("toy arithmetic", () => {
  it.each([
    [4, 7, 2, "4.7kΩ"],
    [1, 0, 0, "10Ω"],
    [2, 2, 5, "2.2MΩ"],
    [1, 0, 3, "10kΩ"],
  ])("bands %i %i x10^%i read %s", (a, b, m, text) =>
    expect(formatOhms(resistorOhms(a, b, m))).toBe(text),
  );

  it("gates follow their truth tables", () => {
    const table = GATES.map((g) =>
      [
        [false, false],
        [false, true],
        [true, false],
        [true, true],
      ].map(([a, b]) => Number(gateOutput(g, a, b))),
    );
    expect(table).toEqual([
      [0, 0, 0, 1],
      [0, 1, 1, 1],
      [0, 1, 1, 0],
      [1, 1, 1, 0],
      [1, 0, 0, 0],
    ]);
  });

  it("reads presses under 220 ms as dots and decodes letters", () => {
    expect(morseSymbol(219)).toBe(".");
    expect(morseSymbol(220)).toBe("-");
    expect(morseLetter("...")).toBe("S");
    expect(morseLetter("---")).toBe("O");
    expect(morseLetter("......")).toBe("?");
  });

  it("plays the octave from middle C", () => {
    expect(noteHz(0)).toBeCloseTo(261.63);
    expect(noteHz(12)).toBeCloseTo(523.26);
  });

  it.each([
    [0, "red"],
    [3200, "redAmber"],
    [4000, "green"],
    [6500, "amber"],
    [7000, "red"],
  ])("traffic light at %i ms is %s", (t, light) =>
    expect(trafficLight(t)).toBe(light),
  );

  it("maps the stick to 0..1023 per axis and the register shifts in at bit 0", () => {
    expect([-40, -34, 0, 34].map((o) => axisReading(o, 34))).toEqual([
      0, 0, 512, 1023,
    ]);
    expect(shiftIn(0b1000_0001, true)).toBe(0b0000_0011);
  });
});
