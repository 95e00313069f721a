// Axis ticks: steps of 1, 2, (2.5,) 5 x 10^n chosen so that labels keep their room.

export interface MajorTick {
  value: number;
  /** Position along the axis, 0 at lo and 1 at hi. */
  ratio: number;
  label: string;
}

export interface AxisTicks {
  step: number;
  major: MajorTick[];
  /** Ratios of the minor ticks that do not fall on a major one. */
  minor: number[];
}

const NONE: AxisTicks = { step: 0, major: [], minor: [] };
const EPS = 1e-10;
const MAX_MAJOR = 100;

function labelRoom(lo: number, hi: number, integer: boolean): number {
  if (!integer) return 36;
  const digits = String(
    Math.round(Math.max(Math.abs(lo), Math.abs(hi))),
  ).length;
  return Math.max(46, 6.5 * digits + 14);
}

function fractionalLabel(
  value: number,
  step: number,
  multiple: number,
): string {
  const size = Math.abs(value);
  if (size >= 100_000 || (size > 0 && size < 0.001))
    return value.toExponential(2);
  const digits = Math.max(
    2,
    Math.min(10, -Math.floor(Math.log10(step)) + (multiple === 2.5 ? 1 : 0)),
  );
  return value.toFixed(digits);
}

/**
 * Ticks for lo..hi over `length` pixels. The integer flavour (sample axis) never steps below 1
 * and labels whole numbers; the fractional flavour (value axis) allows 2.5 steps.
 */
export function axisTicks(
  lo: number,
  hi: number,
  length: number,
  integer: boolean,
): AxisTicks {
  if (!Number.isFinite(lo) || !Number.isFinite(hi) || hi <= lo || length <= 0)
    return NONE;
  const count = Math.min(
    99,
    Math.max(1, Math.floor(length / labelRoom(lo, hi, integer))),
  );
  const raw = (hi - lo) / count;
  const magnitude = 10 ** Math.floor(Math.log10(raw));
  const multiples =
    !integer || magnitude >= 10 ? [1, 2, 2.5, 5, 10] : [1, 2, 5, 10];
  const multiple = multiples.find((c) => c * magnitude >= raw) ?? 10;
  let step = multiple * magnitude;
  if (integer) step = Math.max(1, step);

  const range = hi - lo;
  const major: MajorTick[] = [];
  const first = Math.ceil(lo / step - EPS);
  const last = Math.min(Math.floor(hi / step + EPS), first + MAX_MAJOR - 1);
  for (let i = first; i <= last; i++) {
    const value = Number((i * step).toPrecision(12));
    major.push({
      value,
      ratio: (value - lo) / range,
      label: integer
        ? String(Math.round(value) || 0)
        : fractionalLabel(value, step, multiple),
    });
  }

  const subdivisions = multiple === 2 ? 4 : 5;
  const minorStep = step / subdivisions;
  const minor: number[] = [];
  if (!integer || (Number.isInteger(minorStep) && minorStep >= 1)) {
    const from = Math.ceil(lo / minorStep - EPS);
    const to = Math.floor(hi / minorStep + EPS);
    for (let i = from; i <= to; i++) {
      if (i % subdivisions === 0) continue;
      const ratio = (i * minorStep - lo) / range;
      if (ratio >= 0 && ratio <= 1) minor.push(ratio);
    }
  }
  return { step, major, minor };
}
