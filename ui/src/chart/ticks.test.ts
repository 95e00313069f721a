import { describe, expect, it } from "vitest";
import { axisTicks } from "./ticks";

const close = (a: number[], b: number[]) =>
  a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) < 1e-9);

describe("axis ticks", () => {
  it("spaces samples 0..499 over 746 px every 50 with minor ticks every 10", () => {
    const t = axisTicks(0, 499, 746, true);
    expect(t.step).toBe(50);
    expect(t.major.map((m) => m.label)).toEqual([
      "0",
      "50",
      "100",
      "150",
      "200",
      "250",
      "300",
      "350",
      "400",
      "450",
    ]);
    expect(t.major[1].ratio).toBeCloseTo(50 / 499);
    // 4 minor ticks between each pair of majors, 4 more after 450 up to 490.
    expect(t.minor.length).toBe(9 * 4 + 4);
    expect(
      close(
        t.minor.slice(0, 4),
        [10, 20, 30, 40].map((v) => v / 499),
      ),
    ).toBe(true);
  });

  it("writes tiny values in exponent form, except zero", () => {
    const t = axisTicks(-0.0004, 0.0004, 300, false);
    const labels = t.major.map((m) => m.label);
    expect(labels).toContain("0.0000");
    for (const m of t.major)
      if (m.value !== 0) expect(m.label).toMatch(/^-?\d\.\d\de-4$/);
  });

  it("steps 0..1 over 300 px by 0.2 with two decimals", () => {
    const t = axisTicks(0, 1, 300, false);
    expect(t.step).toBeCloseTo(0.2);
    expect(t.major.map((m) => m.label)).toEqual([
      "0.00",
      "0.20",
      "0.40",
      "0.60",
      "0.80",
      "1.00",
    ]);
    // Multiple 2 gives four subdivisions: three minor ticks between majors.
    expect(t.minor.length).toBe(15);
  });

  it.each([
    ["lo not finite", NaN, 1, 100],
    ["empty range", 5, 5, 100],
    ["reversed range", 5, 1, 100],
    ["no length", 0, 1, 0],
  ])("gives no ticks for %s", (_name, lo, hi, length) => {
    expect(axisTicks(lo, hi, length, false).major).toEqual([]);
    expect(axisTicks(lo, hi, length, true).minor).toEqual([]);
  });

  it("never steps below one sample and leaves out fractional minor ticks", () => {
    const t = axisTicks(0, 3, 800, true);
    expect(t.step).toBe(1);
    expect(t.major.map((m) => m.label)).toEqual(["0", "1", "2", "3"]);
    expect(t.minor).toEqual([]);
  });

  it("uses 2.5 steps on large sample indices and labels them whole", () => {
    const t = axisTicks(1_000_000, 1_000_270, 746, true);
    // Room for 7 digits is 59.5 px: 12 ticks, raw step 22.5, magnitude 10 -> 2.5 x 10 = 25.
    expect(t.step).toBe(25);
    expect(t.major[0].label).toBe("1000000");
  });

  it("rounds values to 12 significant digits", () => {
    const t = axisTicks(0.1, 0.7, 300, false);
    expect(t.major.map((m) => m.value)).toContain(0.3);
  });
});
