// Chart colours from the theme's style variables, each falling back along its chain.

export interface ChartColors {
  background: string;
  grid: string;
  axis: string;
  zero: string;
  text: string;
  accent: string;
  badgeBackground: string;
}

const CHAINS: Record<keyof ChartColors, readonly string[]> = {
  background: ["--chart-canvas-bg", "--chart-bg", "--vsc-bg", "#1e1e1e"],
  grid: ["--chart-grid", "--vsc-border", "#444"],
  axis: ["--chart-axis", "--vsc-border", "#444"],
  zero: ["--chart-zero", "--chart-grid", "--vsc-border", "#444"],
  text: ["--chart-label", "--vsc-fg-muted", "#999"],
  accent: ["--vsc-accent", "#3794ff"],
  badgeBackground: ["--vsc-bg", "#1e1e1e"],
};

/** `read` returns a variable's value ("" when unset); the last link of each chain is literal. */
export function chartColors(read: (variable: string) => string): ChartColors {
  const pick = (chain: readonly string[]): string => {
    for (const link of chain.slice(0, -1)) {
      const value = read(link).trim();
      if (value) return value;
    }
    return chain[chain.length - 1];
  };
  const entries = Object.entries(CHAINS).map(([k, chain]) => [k, pick(chain)]);
  return Object.fromEntries(entries) as unknown as ChartColors;
}

export function styleColors(element: Element): ChartColors {
  const style = getComputedStyle(element);
  return chartColors((name) => style.getPropertyValue(name));
}
