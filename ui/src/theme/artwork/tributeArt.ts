// The tribute themes' illustrations as inline SVG: a corner piece for empty areas and a small
// landscape with the theme's emblem. Colours come from the theme's style variables.

const ACCENT = "var(--vsc-accent)";
const MUTED = "var(--vsc-fg-muted)";
const LINE = "var(--vsc-border)";

const svg = (box: string, body: string) =>
  `<svg viewBox="${box}" xmlns="http://www.w3.org/2000/svg" aria-hidden="true" focusable="false">${body}</svg>`;

// A crescent moon over a flowering branch, petals drifting down.
const VEYRA_CORNER = svg(
  "0 0 220 180",
  `<circle cx="150" cy="58" r="34" style="fill:${ACCENT};opacity:.55"/>
<circle cx="164" cy="48" r="30" style="fill:var(--art-sky, var(--vsc-bg))"/>
<path d="M220 120 C170 118 128 132 84 170 M150 124 C138 104 122 96 104 96 M120 140 C116 124 104 114 88 112" style="fill:none;stroke:${MUTED};stroke-width:3;stroke-linecap:round;opacity:.7"/>
${[
  [104, 96],
  [88, 112],
  [132, 120],
  [176, 118],
  [98, 150],
]
  .map(
    ([x, y]) =>
      `<g transform="translate(${x} ${y})" style="fill:${ACCENT};opacity:.8">${[0, 72, 144, 216, 288].map((a) => `<ellipse cx="0" cy="-5" rx="3.2" ry="5" transform="rotate(${a})"/>`).join("")}</g>`,
  )
  .join("")}
<ellipse cx="60" cy="128" rx="3" ry="4.5" transform="rotate(30 60 128)" style="fill:${ACCENT};opacity:.45"/>
<ellipse cx="40" cy="156" rx="3" ry="4.5" transform="rotate(-20 40 156)" style="fill:${ACCENT};opacity:.35"/>`,
);

// A ridge of pines under a low sun, with a hawk turning above.
const ORVATH_CORNER = svg(
  "0 0 220 180",
  `<circle cx="150" cy="92" r="30" style="fill:${ACCENT};opacity:.5"/>
<path d="M0 180 L40 130 L62 150 L100 104 L132 140 L160 118 L220 166 V180 Z" style="fill:${MUTED};opacity:.35"/>
${[
  [150, 150, 30],
  [172, 156, 24],
  [192, 150, 34],
]
  .map(
    ([x, y, h]) =>
      `<path d="M${x} ${y - h} L${x + 10} ${y} H${x - 10} Z M${x} ${y - h * 0.6} L${x + 13} ${y + 8} H${x - 13} Z" style="fill:${MUTED};opacity:.6"/>`,
  )
  .join("")}
<path d="M88 46 q10 -8 20 0 q10 -8 20 0" style="fill:none;stroke:${MUTED};stroke-width:2.5;stroke-linecap:round;opacity:.75"/>`,
);

const emblem = (x: number, y: number) =>
  `<g transform="translate(${x} ${y})"><circle r="11" style="fill:var(--vsc-bg);stroke:${ACCENT};stroke-width:2"/><path d="M0 -7 L2 -2 L7 0 L2 2 L0 7 L-2 2 L-7 0 L-2 -2 Z" style="fill:${ACCENT}"/></g>`;

const landscape = (sky: string) =>
  svg(
    "0 0 320 90",
    `${sky}
<path d="M0 90 V62 C40 48 70 58 110 50 C150 42 180 60 220 52 C260 44 290 54 320 48 V90 Z" style="fill:${MUTED};opacity:.22"/>
<path d="M0 90 V74 C50 64 90 76 140 68 C190 60 240 76 320 66 V90 Z" style="fill:${MUTED};opacity:.34"/>
<path d="M20 84 H300" style="stroke:${LINE};stroke-width:1"/>
${emblem(160, 26)}`,
  );

const VEYRA_LANDSCAPE = landscape(
  `<circle cx="262" cy="24" r="12" style="fill:${ACCENT};opacity:.5"/><circle cx="268" cy="20" r="11" style="fill:var(--art-sky, var(--vsc-bg))"/>`,
);
const ORVATH_LANDSCAPE = landscape(
  `<circle cx="262" cy="46" r="16" style="fill:${ACCENT};opacity:.45"/>`,
);

export type TributeTheme = "veyra" | "orvath";

export const TRIBUTE_ART: Readonly<
  Record<TributeTheme, { corner: string; landscape: string }>
> = {
  veyra: { corner: VEYRA_CORNER, landscape: VEYRA_LANDSCAPE },
  orvath: { corner: ORVATH_CORNER, landscape: ORVATH_LANDSCAPE },
};

export function isTribute(id: string): id is TributeTheme {
  return id === "veyra" || id === "orvath";
}
