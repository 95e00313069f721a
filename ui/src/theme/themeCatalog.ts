// The theme catalog: names, light or dark, the four data colours and the three colours every
// other style variable of a theme is derived from.

import { THEME_IDS, type ThemeId } from "./themeIds";

export interface DataColors {
  rxColor: string;
  txColor: string;
  sysColor: string;
  filterHitColor: string;
}

export interface ThemeEntry {
  id: ThemeId;
  name: { zh: string; en: string };
  type: "light" | "dark";
  colors: DataColors;
  /** Page background, text and accent; the rest of the palette follows from these. */
  base: { bg: string; fg: string; accent: string };
}

// prettier-ignore
type Row = [string, string, "light" | "dark", string, string, string, string, string, string, string];

// id order is THEME_IDS; columns: zh, en, type, rx, tx, sys, hl, bg, fg, accent.
// prettier-ignore
const ROWS: Readonly<Record<ThemeId, Row>> = {
  light: ["素白", "Snow", "light", "#303b4b", "#245fc7", "#246c43", "#e8be59", "#ffffff", "#1d1d1f", "#006edb"],
  markdown: ["书页", "Folio", "light", "#24292f", "#0969da", "#246c43", "#e8be59", "#ffffff", "#24292f", "#0969da"],
  sakura: ["樱粉", "Sakura", "light", "#513344", "#b33567", "#246c43", "#e8be59", "#fffafc", "#513344", "#b33567"],
  jubilee: ["晴空", "Clear Sky", "light", "#29445b", "#236caa", "#246c43", "#e8be59", "#f7fafd", "#29445b", "#b43870"],
  risograph: ["套印", "Riso", "light", "#242c67", "#a52e20", "#2d623f", "#eeb83d", "#fff9e6", "#242c67", "#a52e20"],
  blue: ["雾蓝", "Mist Blue", "light", "#273b58", "#285fa6", "#246c43", "#e8be59", "#f2f6fc", "#273b58", "#285fa6"],
  bamboo: ["竹青", "Bamboo", "light", "#233a2c", "#1f5f8b", "#2b6e4b", "#e3b23c", "#eef4ef", "#233a2c", "#2b6e4b"],
  "rice-paper": ["宣纸", "Rice Paper", "light", "#3a3128", "#9a3b2a", "#3f5e2c", "#d9a441", "#f6f1e4", "#3a3128", "#9a3b2a"],
  stone: ["岩灰", "Stone", "light", "#22272e", "#2f5c8f", "#1f5f3b", "#e0b44c", "#e4e6e9", "#22272e", "#3d5a80"],
  "jubilee-finals-2026": ["Jubilee 2026 冠军 · 浅色", "Jubilee 2026 Champions · Light", "light", "#2c455c", "#0f6591", "#285f6c", "#c5609d", "#d7e2eb", "#2c455c", "#0f6591"],
  dark: ["石墨", "Graphite", "dark", "#d7dde7", "#80b5ff", "#85d6a7", "#e3b65c", "#1c1c1e", "#e5e5e7", "#409cff"],
  dusk: ["暮岩", "Dusk", "dark", "#e5e9f0", "#88c0d0", "#a3be8c", "#ebcb8b", "#333946", "#e5e9f0", "#88c0d0"],
  "violet-night": ["紫夜", "Violet Night", "dark", "#f8f8f2", "#8be9fd", "#50fa7b", "#f1fa8c", "#282a36", "#f8f8f2", "#bd93f9"],
  moss: ["苔炭", "Moss", "dark", "#efefe5", "#a9dc76", "#85d6a7", "#e3b65c", "#272822", "#efefe5", "#a9dc76"],
  veyra: ["Veyra", "Veyra", "dark", "#e2e7ec", "#efaba6", "#92dec9", "#e7bc74", "#191e23", "#dce1e5", "#e4a8a3"],
  "jubilee-finals-2026-dark": ["Jubilee 2026 冠军 · 深色", "Jubilee 2026 Champions · Dark", "dark", "#d3dfec", "#65c9f2", "#9bcfd9", "#e38cbe", "#101b2c", "#d3dfec", "#65c9f2"],
  orvath: ["Orvath", "Orvath", "dark", "#efe4de", "#efb081", "#98d6e9", "#f1c764", "#1b1817", "#e4dfdb", "#e8ac81"],
  "acid-radio": ["霓虹", "Neon", "dark", "#f3e8fc", "#d6ff47", "#84e8bd", "#ffad67", "#1c122c", "#f3e8fc", "#ffad67"],
  "foc-tuner": ["深海", "Deep Sea", "dark", "#d9e4ed", "#55d6b0", "#85d6a7", "#e3b65c", "#10161e", "#d9e4ed", "#55d6b0"],
  "crimson-ink": ["绯墨", "Crimson Ink", "dark", "#e9e4e7", "#ff839c", "#85d6a7", "#e3b65c", "#151417", "#e9e4e7", "#ff839c"],
  obsidian: ["曜石", "Obsidian", "dark", "#f2f2f2", "#ffd166", "#6ee7a8", "#f0a35e", "#000000", "#f2f2f2", "#ffd166"],
};

function entryOf(id: ThemeId): ThemeEntry {
  const [zh, en, type, rx, tx, sys, hl, bg, fg, accent] = ROWS[id];
  return Object.freeze({
    id,
    name: Object.freeze({ zh, en }),
    type,
    colors: Object.freeze({
      rxColor: rx,
      txColor: tx,
      sysColor: sys,
      filterHitColor: hl,
    }),
    base: Object.freeze({ bg, fg, accent }),
  });
}

export const THEMES: readonly ThemeEntry[] = Object.freeze(
  THEME_IDS.map(entryOf),
);

const byId = new Map<string, ThemeEntry>(THEMES.map((t) => [t.id, t]));

export function themeEntry(id: string): ThemeEntry | undefined {
  return byId.get(id);
}

/** The entry's name in `lang`; an id outside the catalog shows as itself. */
export function themeDisplayName(id: string, lang: string): string {
  const entry = byId.get(id);
  if (!entry) return id;
  return lang === "en" ? entry.name.en : entry.name.zh;
}

/** Commemorative themes carry the championship artwork and the one-time celebration. */
export function isCommemorative(id: string): boolean {
  return id.startsWith("jubilee-finals-2026");
}
