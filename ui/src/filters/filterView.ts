// One filter view: the frames of the receive log that match its filter, as line elements in its
// own area, kept up to date entry by entry and rebuilt from the log in slices.

import type { LogEntry } from "../terminal/receive/logEntry";
import { counterText, filterLineText, keepNewest } from "./filterLine";
import { setHighlighted } from "./highlight";
import {
  buildHighlighter,
  buildTester,
  MAX_RANGES,
  type Highlighter,
  type Range,
  type Tester,
} from "./matchers";
import { drawBudget } from "../terminal/receive/retention";
import { runSliced, type SliceClock, type SliceRun } from "./slices";
import { guardSlow, SLOW_CALL_MS } from "./slowGuard";

/** What a view reads from the receive view. */
export interface LogSource {
  entries(): readonly LogEntry[];
  showTs(): boolean;
  maxChars(): number;
  maxFrames(): number;
}

/** What a view tells the page around it. */
export interface ViewEvents {
  counter(text: string): void;
  /** The expression's problem (bad syntax, too slow), or null. */
  error(message: string | null, kind: "syntax" | "slow" | null): void;
  /** A line that was already on screen changed, or lines were trimmed. */
  linesChanged(): void;
  /** A new line was put on screen (not while rebuilding). */
  lineAdded(el: HTMLElement): void;
  rebuilt(): void;
  /** Scroll handling of the area. */
  following(): boolean;
  toBottom(): void;
  follow(): void;
  rememberPosition(): void;
}

export interface FilterSettings {
  raw: string;
  regex: boolean;
  caseSens: boolean;
  invert: boolean;
}

interface FrameRecord {
  idx: number | null;
  role: LogEntry["type"];
  /** The line element, once built; received frames that can no longer change share one. */
  el: HTMLElement | null;
  group: Group | null;
  text: string;
  matched: boolean;
  /** Counted in `lines` (shown). */
  listed: boolean;
  /** Its text changed since its element was last painted. */
  dirty: boolean;
}

/** Completed received frames drawn together in one line element, as the main view does. */
interface Group {
  el: HTMLElement;
  recs: FrameRecord[];
  chars: number;
  /** Records of it still shown. */
  live: number;
}

const TRIM_KEEP = 0.8;
/** A shared element stops taking frames at about this many characters. */
const GROUP_CHARS = 4096;
/** Entries between clock checks while rebuilding; a regular expression checks after each. */
const CHECK_EVERY = 16;

export class FilterView {
  settings: FilterSettings = {
    raw: "",
    regex: false,
    caseSens: false,
    invert: false,
  };
  matcher: Highlighter | null = null;
  tester: Tester | null = null;
  totalPackets = 0;
  shownPackets = 0;
  charCount = 0;
  rebuilding = false;
  private rxFrame: FrameRecord | null = null;
  /** Records shown (their elements built or waiting for `build`), oldest first. */
  private lines: FrameRecord[] = [];
  private run: SliceRun | null = null;
  /** Log entries the running rebuild has taken (the log position of the next one). */
  private done = 0;
  /** Entries of the current task, taken at its end. */
  private pending: LogEntry[] = [];
  /** Records whose element must be built or painted, in the order they changed. */
  private dirty: FrameRecord[] = [];
  private closed = false;

  constructor(
    readonly id: string,
    readonly area: HTMLElement,
    private readonly log: LogSource,
    private readonly events: ViewEvents,
    private readonly clock?: SliceClock,
    private readonly slowMs: number = SLOW_CALL_MS,
  ) {}

  /** Takes new filter settings and rebuilds. */
  apply(settings: FilterSettings): void {
    this.settings = { ...settings };
    let syntax: string | null = null;
    const onSlow = () => this.tooSlow();
    const matcher = buildHighlighter(
      settings.raw,
      settings.regex,
      settings.caseSens,
      (m) => {
        syntax = m;
      },
    );
    const tester = buildTester(settings.raw, settings.regex, settings.caseSens);
    const ms = this.slowMs;
    this.matcher =
      matcher && settings.regex ? guardSlow(matcher, onSlow, ms) : matcher;
    this.tester =
      tester && settings.regex ? guardSlow(tester, onSlow, ms) : tester;
    this.events.error(syntax, syntax === null ? null : "syntax");
    this.rebuild();
  }

  /** An expression that stalled the page is dropped: everything shows, the field says why. */
  private tooSlow(): void {
    if (!this.tester && !this.matcher) return;
    this.tester = null;
    this.matcher = null;
    this.events.error("slow", "slow");
    queueMicrotask(() => this.rebuild());
  }

  private shows(text: string): boolean {
    if (!this.tester) return true;
    return this.tester(text) !== this.settings.invert;
  }

  /** Highlighting marks of a hidden view wait until it is shown (`showHighlights`). */
  hidden = false;
  private unmarked = new Set<FrameRecord>();

  /**
   * The element's text: the frames' texts one after another, each frame's hits marked (a
   * shared element is matched frame by frame, so "^" still means a frame's start).
   */
  private highlight(rec: FrameRecord, el: HTMLElement, texts: string[]): void {
    const text = texts.join("");
    const matcher = this.matcher;
    if (!matcher || this.settings.invert || this.rebuilding) {
      el.textContent = text;
      this.unmarked.delete(rec);
      return;
    }
    if (this.hidden) {
      el.textContent = text;
      this.unmarked.add(rec);
      return;
    }
    this.unmarked.delete(rec);
    const ranges: Range[] = [];
    let offset = 0;
    for (const t of texts) {
      for (const [a, b] of matcher(t)) ranges.push([a + offset, b + offset]);
      if (ranges.length >= MAX_RANGES) break;
      offset += t.length;
    }
    setHighlighted(el, text, ranges, MAX_RANGES);
  }

  private paint(rec: FrameRecord): void {
    const g = rec.group;
    if (g)
      this.highlight(
        g.recs[0] ?? rec,
        g.el,
        g.recs.map((r) => r.text),
      );
    else if (rec.el) this.highlight(rec, rec.el, [rec.text]);
  }

  /** The view is shown again: its lines get the marks they missed while hidden. */
  showHighlights(): void {
    this.hidden = false;
    const recs = [...this.unmarked];
    this.unmarked.clear();
    for (const rec of recs) if (rec.listed) this.paint(rec);
  }

  private makeElement(role: LogEntry["type"]): HTMLElement {
    const own = role !== "rx";
    const el = this.area.ownerDocument.createElement(own ? "div" : "span");
    el.className = own ? "rx-line rx-line-own" : "rx-line";
    el.dataset.role = role;
    return el;
  }

  /**
   * Takes one log entry into the frame records; elements are built later, in `build`, for
   * what is still shown then. Returns whether a line already on screen changed or went.
   */
  private addEntry(entry: LogEntry): boolean {
    const piece = filterLineText(entry, this.log.showTs());
    let rec: FrameRecord;
    if (entry.type === "rx" && this.rxFrame && this.rxFrame.idx === entry.idx)
      rec = this.rxFrame;
    else {
      rec = {
        idx: entry.type === "rx" ? entry.idx : null,
        role: entry.type,
        el: null,
        group: null,
        text: "",
        matched: false,
        listed: false,
        dirty: false,
      };
      this.totalPackets++;
      if (entry.type === "rx") this.rxFrame = rec;
    }
    const before = rec.listed ? rec.text.length : 0;
    rec.text = keepNewest(rec.text + piece, this.log.maxChars());
    const shown = this.shows(rec.text);
    this.shownPackets += Number(shown) - Number(rec.matched);
    rec.matched = shown;
    if (shown) {
      if (!rec.listed) {
        rec.listed = true;
        this.lines.push(rec);
      }
      this.charCount += rec.text.length - before;
      if (!rec.dirty) {
        rec.dirty = true;
        this.dirty.push(rec);
      }
      return rec.el !== null;
    }
    if (!rec.listed) return false;
    rec.listed = false;
    this.charCount -= before;
    const at = this.lines.lastIndexOf(rec);
    if (at >= 0) this.lines.splice(at, 1);
    if (!rec.el) return false;
    this.unplace(rec);
    return true;
  }

  /**
   * Builds and paints the elements of records that changed and are still shown; new ones go
   * to `target` in order. Received frames other than the current one can no longer change, so
   * runs of them share an element: a burst of short frames builds a few elements, not one per
   * frame. Returns the new elements.
   */
  private build(target: Node): HTMLElement[] {
    const made: HTMLElement[] = [];
    let group: Group | null = null;
    const closeGroup = () => {
      if (!group) return;
      this.paint(group.recs[0]);
      // A shared element that ends a line is laid out as a block of its own, so appending
      // lays out only it, not the whole run of text before it.
      if (group.recs[group.recs.length - 1].text.endsWith("\n"))
        group.el.classList.add("rx-line-block");
      group = null;
    };
    for (const rec of this.dirty) {
      rec.dirty = false;
      if (!rec.listed) continue;
      if (rec.el) {
        this.paint(rec);
        continue;
      }
      if (rec.role === "rx" && rec !== this.rxFrame) {
        if (!group || group.chars >= GROUP_CHARS) {
          closeGroup();
          const el = this.makeElement("rx");
          target.appendChild(el);
          made.push(el);
          group = { el, recs: [], chars: 0, live: 0 };
        }
        group.recs.push(rec);
        group.chars += rec.text.length;
        group.live++;
        rec.group = group;
        rec.el = group.el;
        continue;
      }
      closeGroup();
      rec.el = this.makeElement(rec.role);
      target.appendChild(rec.el);
      made.push(rec.el);
      this.paint(rec);
    }
    closeGroup();
    this.dirty = [];
    return made;
  }

  /**
   * Like the main view's drawing, a burst shows only its newest part: walking back from the
   * newest new line, lines are kept until their text reaches the budget (the one that crosses
   * it still shows); older new lines of the burst stay counted but are not drawn.
   */
  private skipOlder(budget: number): void {
    let sum = 0;
    let cut = -1;
    for (let i = this.dirty.length - 1; i >= 0; i--) {
      const rec = this.dirty[i];
      if (rec.el || !rec.listed) continue;
      if (sum >= budget) {
        cut = i;
        break;
      }
      sum += rec.text.length;
    }
    if (cut < 0) return;
    const skipped = new Set<FrameRecord>();
    for (let i = 0; i <= cut; i++) {
      const rec = this.dirty[i];
      if (rec.el || !rec.listed || rec === this.rxFrame) continue;
      rec.listed = false;
      rec.dirty = false;
      this.charCount -= rec.text.length;
      skipped.add(rec);
    }
    if (skipped.size === 0) return;
    // New lines sit at the end of the list, so only its tail is filtered.
    let tail = this.lines.length;
    let left = skipped.size;
    while (tail > 0 && left > 0) if (skipped.has(this.lines[--tail])) left--;
    this.lines = this.lines
      .slice(0, tail)
      .concat(this.lines.slice(tail).filter((r) => !skipped.has(r)));
    this.dirty = this.dirty.filter((r) => !skipped.has(r));
  }

  /** Takes a record's element off the screen (a shared one when its last record goes). */
  private unplace(rec: FrameRecord): void {
    const g = rec.group;
    if (g) {
      g.recs.splice(g.recs.indexOf(rec), 1);
      if (--g.live === 0) g.el.remove();
      else if (this.unmarked.delete(rec)) this.unmarked.add(g.recs[0]);
    } else rec.el?.remove();
    rec.el = null;
    rec.group = null;
  }

  /** Drops the oldest lines past the limits; returns whether any went. */
  private trim(): boolean {
    const maxChars = this.log.maxChars();
    const maxFrames = this.log.maxFrames();
    if (this.charCount <= maxChars && this.lines.length <= maxFrames)
      return false;
    const keepView = !this.rebuilding && !this.events.following();
    const before = keepView ? this.area.scrollHeight : 0;
    let n = 0;
    let chars = this.charCount;
    while (
      n < this.lines.length - 1 &&
      (chars > maxChars * TRIM_KEEP ||
        this.lines.length - n > maxFrames * TRIM_KEEP)
    ) {
      const rec = this.lines[n++];
      chars -= rec.text.length;
      rec.listed = false;
      this.unplace(rec);
    }
    this.lines.splice(0, n);
    this.charCount = chars;
    // Trimming from the front can leave the first shared element part shown.
    const first = this.lines[0];
    if (n > 0 && first?.group && !first.dirty) this.paint(first);
    if (keepView) {
      this.area.scrollTop -= before - this.area.scrollHeight;
      this.events.rememberPosition();
    }
    return n > 0;
  }

  private showCounter(): void {
    this.events.counter(
      counterText(
        this.matcher !== null,
        this.shownPackets,
        this.totalPackets,
        this.rebuilding,
      ),
    );
  }

  /**
   * A new log entry (ignored while a rebuild runs: it reaches the entry itself). Entries of one
   * task are taken together at its end, so a burst of frames builds only the lines that stay.
   */
  entryAdded(entry: LogEntry): void {
    if (this.rebuilding || this.closed) return;
    this.pending.push(entry);
    if (this.pending.length === 1) queueMicrotask(() => this.takePending());
  }

  private takePending(): void {
    const entries = this.pending;
    this.pending = [];
    if (entries.length === 0 || this.rebuilding || this.closed) return;
    const following = this.events.following();
    let changed = false;
    for (const entry of entries) changed = this.addEntry(entry) || changed;
    this.skipOlder(drawBudget(this.log.maxChars()));
    const trimmed = this.trim();
    const made = this.build(this.area);
    this.showCounter();
    for (const el of made) this.events.lineAdded(el);
    if (changed || trimmed) this.events.linesChanged();
    if (following) this.events.toBottom();
  }

  /** The oldest `removed` entries left the log. */
  logTrimmed(removed: number): void {
    this.done = Math.max(0, this.done - removed);
  }

  private reset(): void {
    this.run?.cancel();
    this.run = null;
    this.area.replaceChildren();
    this.lines = [];
    this.rxFrame = null;
    this.totalPackets = 0;
    this.shownPackets = 0;
    this.charCount = 0;
    this.pending = [];
    this.dirty = [];
    this.unmarked.clear();
    this.rebuilding = false;
  }

  /** Builds the view again from the whole log, in slices. */
  rebuild(): void {
    if (this.closed) return;
    this.reset();
    this.rebuilding = true;
    this.done = 0;
    this.run = runSliced(
      {
        step: () => {
          const entries = this.log.entries();
          if (this.done >= entries.length) return false;
          this.addEntry(entries[this.done++]);
          this.trim();
          return true;
        },
        paused: () => this.showCounter(),
        done: () => this.finishRebuild(),
      },
      { checkEvery: this.settings.regex ? 1 : CHECK_EVERY, clock: this.clock },
    );
  }

  private finishRebuild(): void {
    this.rebuilding = false;
    this.run = null;
    const frag = this.area.ownerDocument.createDocumentFragment();
    this.build(frag);
    this.area.appendChild(frag);
    this.events.follow();
    this.showCounter();
    this.events.rebuilt();
  }

  /** With Clear: nothing shown, nothing counted. */
  clear(): void {
    this.reset();
    this.events.counter(this.matcher ? "0/0" : "");
  }

  close(): void {
    this.reset();
    this.closed = true;
  }

  get lineCount(): number {
    return this.lines.length;
  }
}
