// Colour arithmetic for the theme palettes: hex parsing, mixing and WCAG contrast.

export type Rgb = [number, number, number];

/** "#rgb" or "#rrggbb" (the "#" optional) as components 0-255; null for anything else. */
export function parseHex(text: string): Rgb | null {
  const m = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!m) return null;
  const h = m[1].length === 3 ? m[1].replace(/./g, "$&$&") : m[1];
  return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)) as Rgb;
}

export function toHex([r, g, b]: Rgb): string {
  const part = (v: number) =>
    Math.round(Math.min(255, Math.max(0, v)))
      .toString(16)
      .padStart(2, "0");
  return `#${part(r)}${part(g)}${part(b)}`;
}

/** `a` moved by `t` (0..1) towards `b`. */
export function mix(a: string, b: string, t: number): string {
  const x = parseHex(a) ?? [0, 0, 0];
  const y = parseHex(b) ?? [0, 0, 0];
  return toHex([0, 1, 2].map((i) => x[i] + (y[i] - x[i]) * t) as Rgb);
}

function luminance(color: string): number {
  const rgb = parseHex(color) ?? [0, 0, 0];
  const lin = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
}

export function contrastRatio(a: string, b: string): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (hi + 0.05) / (lo + 0.05);
}

/** The first of `towards`' steps from `color` that reads at 4.5:1 on `bg`. */
export function readableOn(color: string, bg: string, towards: string): string {
  for (let t = 0; t <= 1; t += 0.05) {
    const candidate = t === 0 ? color : mix(color, towards, t);
    if (contrastRatio(candidate, bg) >= 4.5) return candidate;
  }
  return towards;
}

/** The filter highlight as a translucent background; a colour that is not hex stays as given. */
export function highlightBackground(color: string, darkTheme: boolean): string {
  const rgb = parseHex(color);
  if (!rgb) return color;
  return `rgba(${rgb[0]},${rgb[1]},${rgb[2]},${darkTheme ? 0.28 : 0.42})`;
}
