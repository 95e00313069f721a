// Pure helpers of the segmented control: the options of a select and keyboard movement.

export interface Choice {
  value: string;
  label: string;
  disabled: boolean;
}

export function choicesOf(select: HTMLSelectElement): Choice[] {
  return Array.from(select.options).map((o) => ({
    value: o.value,
    label: o.label || o.text,
    disabled: select.disabled || o.disabled,
  }));
}

/** The accessible name: the given label, else the select's label text, aria-label or id. */
export function groupLabel(select: HTMLSelectElement, given?: string): string {
  if (given) return given;
  const label = select.labels?.[0]?.textContent?.trim();
  return label || select.getAttribute("aria-label") || select.id;
}

/** Index of the option a key moves to from `from`; null for keys that do not move. */
export function moveChoice(
  choices: readonly Choice[],
  from: number,
  key: string,
): number | null {
  const enabled = choices
    .map((c, i) => (c.disabled ? -1 : i))
    .filter((i) => i >= 0);
  if (enabled.length === 0) return null;
  if (key === "Home") return enabled[0];
  if (key === "End") return enabled[enabled.length - 1];
  const step =
    key === "ArrowLeft" || key === "ArrowUp"
      ? -1
      : key === "ArrowRight" || key === "ArrowDown"
        ? 1
        : 0;
  if (step === 0) return null;
  const n = choices.length;
  for (let k = 1; k <= n; k++) {
    const i = (((from + step * k) % n) + n) % n;
    if (!choices[i].disabled) return i;
  }
  return null;
}
