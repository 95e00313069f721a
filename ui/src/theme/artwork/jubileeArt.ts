// The commemorative themes' emblem and "champions" wordmark, drawn as inline SVG. Colours come
// from the theme's style variables, so one drawing serves the light and the dark form.

const GOLD = "fill:var(--art-gold)";
const ACCENT = "fill:var(--vsc-accent)";
const INK = "fill:var(--vsc-fg-strong)";

const laurel = (side: 1 | -1) =>
  Array.from({ length: 6 }, (_, i) => {
    const a = (-60 + i * 24) * (Math.PI / 180);
    const x = 100 + side * Math.cos(a) * 78;
    const y = 112 + Math.sin(a) * 78;
    const turn = side * (i * 24 - 60) + (side > 0 ? 30 : -30);
    return `<ellipse cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" rx="6" ry="13" transform="rotate(${turn} ${x.toFixed(1)} ${y.toFixed(1)})" style="${GOLD};opacity:.85"/>`;
  }).join("");

export const EMBLEM_SVG = `<svg viewBox="0 0 200 160" xmlns="http://www.w3.org/2000/svg" aria-hidden="true" focusable="false"><g transform="translate(26 0) scale(0.74)">
<path d="M100 14 L168 38 V108 C168 156 136 186 100 204 C64 186 32 156 32 108 V38 Z" style="${ACCENT}"/>
<path d="M100 26 L157 46 V108 C157 148 131 173 100 190 C69 173 43 148 43 108 V46 Z" style="fill:none;stroke:var(--art-gold);stroke-width:3"/>
<path d="M100 52 l9 19 21 3 -15 14 4 21 -19 -10 -19 10 4 -21 -15 -14 21 -3 z" style="${GOLD}"/>
<text x="100" y="146" text-anchor="middle" style="fill:var(--vsc-accent-fg);font:700 30px system-ui,'DejaVu Sans',sans-serif;letter-spacing:2px">2026</text>
<text x="100" y="170" text-anchor="middle" style="fill:var(--vsc-accent-fg);font:600 12px system-ui,'DejaVu Sans',sans-serif;letter-spacing:4px">JUBILEE</text>
${laurel(1)}${laurel(-1)}
</g></svg>`;

export const WORDMARK_SVG = `<svg viewBox="0 0 252 56" xmlns="http://www.w3.org/2000/svg" aria-hidden="true" focusable="false">
<rect x="0" y="4" width="252" height="3" rx="1.5" style="${GOLD}"/>
<text x="126" y="38" text-anchor="middle" style="${INK};font:800 28px system-ui,'DejaVu Sans',sans-serif;letter-spacing:5px">CHAMPIONS</text>
<rect x="0" y="48" width="112" height="3" rx="1.5" style="${ACCENT}"/>
<rect x="140" y="48" width="112" height="3" rx="1.5" style="${ACCENT}"/>
<path d="M126 44 l4 5 -4 5 -4 -5 z" style="${GOLD}"/>
</svg>`;
