// The search over the active receive area: marks every hit in its line elements, keeps the hits
// in document order, and steps through them with a current one.

import { escapeRegExp } from "./matchers";
import {
  hitParts,
  markMatches,
  SEARCH_HIT,
  SEARCH_PART,
  unmarkAll,
} from "./highlight";

/** Most search marks in one line. */
export const MAX_MARKS = 500;
export const CURRENT = "current";

/** The keyword taken literally, case-insensitive and Unicode-aware; null for an empty one. */
export function searchPattern(keyword: string): RegExp | null {
  if (keyword === "") return null;
  return new RegExp(escapeRegExp(keyword), "giu");
}

/** "position/count" with hits, "0/0" when a keyword finds nothing, empty without keyword. */
export function searchStatText(
  active: boolean,
  index: number,
  count: number,
): string {
  if (!active) return "";
  if (count === 0) return "0/0";
  return `${index + 1}/${count}`;
}

/** The position after a step of `delta` through `count` hits, wrapping around. */
export function stepIndex(index: number, delta: number, count: number): number {
  if (count === 0) return -1;
  if (index < 0) return delta > 0 ? 0 : count - 1;
  return (((index + delta) % count) + count) % count;
}

export interface SearchEvents {
  stat(text: string): void;
  /** Scrolls the area so `el` sits in its middle. */
  reveal(el: HTMLElement): void;
}

export class SearchMarks {
  keyword = "";
  hits: HTMLElement[] = [];
  index = -1;
  private re: RegExp | null = null;
  private area: HTMLElement | null = null;

  constructor(private readonly events: SearchEvents) {}

  get active(): boolean {
    return this.re !== null;
  }

  get current(): HTMLElement | null {
    return this.index >= 0 ? (this.hits[this.index] ?? null) : null;
  }

  private showStat(): void {
    this.events.stat(searchStatText(this.active, this.index, this.hits.length));
  }

  private setCurrent(index: number, reveal: boolean): void {
    const before = this.current;
    if (before) for (const m of hitParts(before)) m.classList.remove(CURRENT);
    this.index = index;
    const now = this.current;
    if (now) {
      for (const m of hitParts(now)) m.classList.add(CURRENT);
      if (reveal) this.events.reveal(now);
    }
    this.showStat();
  }

  /** Searches `area` for `keyword` from scratch. */
  run(area: HTMLElement | null, keyword: string): void {
    this.removeMarks();
    this.keyword = keyword;
    this.area = area;
    this.re = searchPattern(keyword);
    this.hits = [];
    this.index = -1;
    if (this.re && area)
      for (const line of Array.from(
        area.querySelectorAll<HTMLElement>(".rx-line"),
      ))
        this.hits.push(...markMatches(line, this.re, MAX_MARKS));
    if (this.hits.length > 0) this.setCurrent(0, true);
    else this.showStat();
  }

  /** Ends the search: no marks, no keyword. */
  end(): void {
    this.removeMarks();
    this.re = null;
    this.keyword = "";
    this.hits = [];
    this.index = -1;
    this.area = null;
    this.showStat();
  }

  private removeMarks(): void {
    if (this.area) unmarkAll(this.area);
  }

  step(delta: number): void {
    if (this.hits.length === 0) return;
    this.setCurrent(stepIndex(this.index, delta, this.hits.length), true);
  }

  /** A new line drawn in the searched area; its first hit becomes current only when none was. */
  markLine(line: HTMLElement): void {
    if (!this.re || !this.area || !this.area.contains(line)) return;
    const found = markMatches(line, this.re, MAX_MARKS);
    if (found.length === 0) return;
    this.hits.push(...found);
    if (this.index < 0) this.setCurrent(0, false);
    else this.showStat();
  }

  /** Lines left the area: their hits go, and the position is counted again. */
  dropVanished(): void {
    if (!this.re) return;
    const current = this.current;
    const kept = this.hits.filter((h) => h.isConnected);
    if (kept.length === this.hits.length) return;
    this.hits = kept;
    const at = current ? kept.indexOf(current) : -1;
    if (at >= 0) this.index = at;
    else this.index = kept.length > 0 ? 0 : -1;
    this.setCurrent(this.index, false);
  }

  /**
   * Lines of the area changed in place: unmarked lines get marked, the hit list is read again
   * from the area, and the current hit stays when it is still there.
   */
  recollect(): void {
    if (!this.re || !this.area) return;
    const current = this.current;
    const position = this.index;
    for (const line of Array.from(
      this.area.querySelectorAll<HTMLElement>(".rx-line"),
    ))
      if (!line.querySelector(`mark.${SEARCH_HIT}`))
        markMatches(line, this.re, MAX_MARKS);
    this.hits = Array.from(
      this.area.querySelectorAll<HTMLElement>(
        `mark.${SEARCH_HIT}:not(.${SEARCH_PART})`,
      ),
    );
    const at = current ? this.hits.indexOf(current) : -1;
    this.index =
      at >= 0
        ? at
        : this.hits.length === 0
          ? -1
          : Math.min(Math.max(position, 0), this.hits.length - 1);
    this.setCurrent(this.index, false);
  }

  /** With Clear: the hits are gone with the lines. */
  clearHits(): void {
    this.hits = [];
    this.index = -1;
    this.showStat();
  }

  get searchedArea(): HTMLElement | null {
    return this.area;
  }
}
