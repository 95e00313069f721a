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
  type Tester,
} from "./matchers";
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
  el: HTMLElement | null;
  text: string;
  matched: boolean;
}

const TRIM_KEEP = 0.8;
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
  /** Records whose element is in the area (or in the rebuild's fragment), oldest first. */
  private lines: FrameRecord[] = [];
  private run: SliceRun | null = null;
  /** Log entries the running rebuild has taken (the log position of the next one). */
  private done = 0;
  private frag: DocumentFragment | null = null;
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

  private paint(rec: FrameRecord): void {
    if (!rec.el) return;
    if (this.matcher && !this.settings.invert && !this.rebuilding)
      setHighlighted(rec.el, rec.text, this.matcher(rec.text), MAX_RANGES);
    else rec.el.textContent = rec.text;
  }

  private makeElement(role: LogEntry["type"]): HTMLElement {
    const own = role !== "rx";
    const el = this.area.ownerDocument.createElement(own ? "div" : "span");
    el.className = own ? "rx-line rx-line-own" : "rx-line";
    el.dataset.role = role;
    return el;
  }

  /** Adds one log entry; returns whether a line on screen changed in place. */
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
        text: "",
        matched: false,
      };
      this.totalPackets++;
      if (entry.type === "rx") this.rxFrame = rec;
    }
    const before = rec.el ? rec.text.length : 0;
    rec.text = keepNewest(rec.text + piece, this.log.maxChars());
    const shown = this.shows(rec.text);
    this.shownPackets += Number(shown) - Number(rec.matched);
    rec.matched = shown;
    if (shown) {
      const existed = rec.el !== null;
      if (!rec.el) {
        rec.el = this.makeElement(rec.role);
        (this.frag ?? this.area).appendChild(rec.el);
        this.lines.push(rec);
      }
      this.paint(rec);
      this.charCount += rec.text.length - before;
      if (!existed && !this.rebuilding) this.events.lineAdded(rec.el);
      return existed;
    }
    if (rec.el) {
      rec.el.remove();
      rec.el = null;
      this.charCount -= before;
      const at = this.lines.lastIndexOf(rec);
      if (at >= 0) this.lines.splice(at, 1);
      return true;
    }
    return false;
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
      rec.el?.remove();
      rec.el = null;
    }
    this.lines.splice(0, n);
    this.charCount = chars;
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

  /** A new log entry (ignored while a rebuild runs: it reaches the entry itself). */
  entryAdded(entry: LogEntry): void {
    if (this.rebuilding || this.closed) return;
    const following = this.events.following();
    const changed = this.addEntry(entry);
    this.showCounter();
    const trimmed = this.trim();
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
    this.frag = null;
    this.rebuilding = false;
  }

  /** Builds the view again from the whole log, in slices. */
  rebuild(): void {
    if (this.closed) return;
    this.reset();
    this.rebuilding = true;
    this.done = 0;
    this.frag = this.area.ownerDocument.createDocumentFragment();
    const frag = this.frag;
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
        done: () => this.finishRebuild(frag),
      },
      { checkEvery: this.settings.regex ? 1 : CHECK_EVERY, clock: this.clock },
    );
  }

  private finishRebuild(frag: DocumentFragment): void {
    this.rebuilding = false;
    this.frag = null;
    this.run = null;
    for (const rec of this.lines) this.paint(rec);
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
