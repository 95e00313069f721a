// The background of filter highlights and search marks: the theme's highlight colour at 28 %
// opacity on dark themes and 42 % on light ones, set as the page variable `--filter-hit-bg`.

export const HIT_BG_VAR = "--filter-hit-bg";

const SHORT = /^#?([0-9a-f])([0-9a-f])([0-9a-f])$/i;
const LONG = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** rgba() of a #rgb or #rrggbb colour; any other text is used unchanged. */
export function hitBackground(color: string, dark: boolean): string {
  const alpha = dark ? 0.28 : 0.42;
  const short = SHORT.exec(color);
  const parts = short
    ? short.slice(1).map((h) => parseInt(h + h, 16))
    : LONG.exec(color)
        ?.slice(1)
        .map((h) => parseInt(h, 16));
  if (!parts) return color;
  return `rgba(${parts[0]}, ${parts[1]}, ${parts[2]}, ${alpha})`;
}

export function applyHitBackground(
  color: string,
  dark: boolean,
  root: HTMLElement = document.documentElement,
): void {
  root.style.setProperty(HIT_BG_VAR, hitBackground(color, dark));
}
