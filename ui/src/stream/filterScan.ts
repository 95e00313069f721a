// The stream table's filter: which rows of the current list match, found in slices of 8 ms that
// resume where they stopped, so that new rows only cost their own test.

import type { Tester } from "../filters/matchers";
import { runSliced, type SliceClock, type SliceRun } from "../filters/slices";

export interface Indexed {
  idx: number;
}

export interface ScanInput<T extends Indexed> {
  list: readonly T[];
  /** Everything the tester and the row texts depend on; a change starts over. */
  key: string;
  /** null without a filter. */
  test: Tester | null;
  text: (row: T) => string;
}

/** The first position in `list` whose index is above `idx`. */
export function firstAfter(list: readonly Indexed[], idx: number): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list[mid].idx <= idx) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

const CHECK_EVERY = 64;

export class StreamFilterScan<T extends Indexed> {
  hits: T[] = [];
  dropped = 0;
  key = "";
  source: readonly T[] | null = null;
  test: Tester | null = null;
  /** Index of the newest row tested. */
  scanned = 0;
  private run: SliceRun | null = null;

  constructor(
    private readonly changed: () => void,
    private readonly clock?: SliceClock,
  ) {}

  get scanning(): boolean {
    return this.run?.running ?? false;
  }

  update(input: ScanInput<T>): void {
    const { list } = input;
    const newest = list.length > 0 ? list[list.length - 1].idx : 0;
    const startOver =
      input.key !== this.key ||
      list !== this.source ||
      newest < this.scanned ||
      input.test === null;
    if (startOver) {
      this.run?.cancel();
      this.run = null;
      this.hits = [];
      this.key = input.key;
      this.source = list;
      this.test = input.test;
      this.scanned = input.test === null ? newest : 0;
    } else if (list.length > 0) {
      const first = list[0].idx;
      let n = 0;
      while (n < this.hits.length && this.hits[n].idx < first) n++;
      if (n > 0) {
        this.hits.splice(0, n);
        this.dropped += n;
      }
    }
    const test = this.test;
    if (test === null || this.scanning) {
      this.changed();
      return;
    }
    let at = firstAfter(list, this.scanned);
    this.run = runSliced(
      {
        step: () => {
          const current = this.source;
          if (!current || at >= current.length) return false;
          const row = current[at++];
          this.scanned = row.idx;
          if (test(input.text(row))) this.hits.push(row);
          return true;
        },
        paused: () => this.changed(),
        done: () => {
          this.run = null;
          this.changed();
        },
      },
      { checkEvery: CHECK_EVERY, clock: this.clock },
    );
  }

  cancel(): void {
    this.run?.cancel();
    this.run = null;
  }
}
