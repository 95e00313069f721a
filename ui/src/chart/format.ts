// Value texts shared by the plot, the read-outs and the channel list.

/** "-" for a missing value, integers plainly, others with `decimals` digits and no "-0.000". */
export function formatValue(
  value: number | null | undefined,
  decimals: number,
): string {
  if (value === null || value === undefined || !Number.isFinite(value))
    return "-";
  if (Number.isInteger(value)) {
    // Beyond 1e21 the default text switches to exponent form.
    return Math.abs(value) < 1e21
      ? String(value === 0 ? 0 : value)
      : BigInt(value).toString();
  }
  const digits =
    Number.isInteger(decimals) && decimals >= 0 && decimals <= 9 ? decimals : 3;
  const text = value.toFixed(digits);
  return Number(text) === 0 ? (0).toFixed(digits) : text;
}

const HEX_COLOR = /^#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/;

/** Dark text on light colours, white on everything else. */
export function contrastText(color: string): string {
  const m = HEX_COLOR.exec(color);
  if (!m) return "#ffffff";
  const [r, g, b] = [m[1], m[2], m[3]].map((h) => parseInt(h, 16));
  const luminance = (0.299 * r + 0.587 * g + 0.114 * b) / 255;
  return luminance > 0.6 ? "#1c1c1e" : "#ffffff";
}

/** [r, g, b] in 0..1 of a "#rrggbb" colour, or null. */
export function parseHexColor(color: string): [number, number, number] | null {
  const m = HEX_COLOR.exec(color);
  if (!m) return null;
  return [m[1], m[2], m[3]].map((h) => parseInt(h, 16) / 255) as [
    number,
    number,
    number,
  ];
}
