// Theme ids of the catalog, and ids of earlier versions that map onto a base theme.

export const THEME_IDS = [
  "light",
  "markdown",
  "sakura",
  "jubilee",
  "risograph",
  "blue",
  "bamboo",
  "rice-paper",
  "stone",
  "jubilee-finals-2026",
  "dark",
  "dusk",
  "violet-night",
  "moss",
  "veyra",
  "jubilee-finals-2026-dark",
  "orvath",
  "acid-radio",
  "foc-tuner",
  "crimson-ink",
  "obsidian",
] as const;

export type ThemeId = (typeof THEME_IDS)[number];

const RETIRED_THEMES: Readonly<Record<string, "light" | "dark">> = {
  "ming-imperial": "light",
  "ming-dragon": "light",
  "ming-jinyi": "light",
  "ming-voyage": "light",
  "ming-sun-moon": "light",
  "fantasy-celestial-sanctum": "light",
  "fantasy-amber-griffin": "light",
  "classic-paper": "light",
  "classic-mint": "light",
  "classic-sky": "light",
  "classic-sand": "light",
  "fantasy-dragon-ember": "dark",
  "fantasy-moonveil": "dark",
  "fantasy-frost-citadel": "dark",
  "fantasy-sunken-abyss": "dark",
  "fantasy-arcane-spire": "dark",
  "fantasy-raven-throne": "dark",
  "classic-night": "dark",
  "classic-ember": "dark",
  "classic-deep": "dark",
  "classic-slate": "dark",
};

const catalog = new Set<string>(THEME_IDS);

export function isThemeId(value: string): value is ThemeId {
  return catalog.has(value);
}

/** "system" and catalog ids unchanged, retired ids to their base theme, anything else "". */
export function normalizeThemeId(value: unknown): string {
  if (typeof value !== "string" || value === "") return "";
  if (value === "system" || catalog.has(value)) return value;
  return Object.hasOwn(RETIRED_THEMES, value) ? RETIRED_THEMES[value] : "";
}

/** The theme actually shown for a preference value: "system" follows the colour scheme. */
export function effectiveTheme(
  preference: string,
  prefersDark: boolean,
): string {
  if (preference === "system") return prefersDark ? "dark" : "light";
  return preference;
}

export function systemPrefersDark(): boolean {
  return (
    typeof matchMedia === "function" &&
    matchMedia("(prefers-color-scheme: dark)").matches
  );
}
