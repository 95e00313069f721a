// The drawing side of the receive view: received entries wait up to 50 ms and are drawn
// together, newest first within the character budget; echo and system lines are drawn at once.
// Drawn entries are always whole; the area lays long text out in steps over several turns, the
// newest first while the view follows, skipping what the screen would not keep anyway.

import type { FollowArea } from "./followArea";
import {
  displayText,
  entrySize,
  type LogEntry,
  type Role,
  type RxEntry,
} from "./logEntry";
import { ReceiveArea } from "./receiveArea";
import { receiveOutlets } from "./receiveOutlets";
import { drawBudget, layoutSteps, newestWithin, TRIM_KEEP } from "./retention";
import { stampText } from "./timestampRule";

export const DRAW_DELAY_MS = 50;
/** A queue this long is cut to what the next draw can show. */
const QUEUE_CUT = 4096;
/** The most text laid out in one go, and the pause between such steps. */
export const STEP_CHARS = 4096;
export const STEP_DELAY_MS = 16;
/** Steps laid out in one turn (the page lays them out together)... */
export const CATCH_UP_STEPS = 3;
/** ...once this many steps are still to go; a short backlog goes one step a turn. */
export const CATCH_UP_BACKLOG = 8;

export interface ScreenSettings {
  showTs(): boolean;
  maxChars(): number;
}

function endsWithBreak(entry: LogEntry): boolean | null {
  if (entry.type !== "rx") return true;
  if (entry.breakAfter) return true;
  if (entry.data) return entry.data.length === 0 ? null : false;
  return entry.text === "" ? null : entry.text.endsWith("\n");
}

function displayLength(entry: LogEntry): number {
  if (entry.type === "rx" && entry.data)
    return entry.data.length * 3 + (entry.breakAfter ? 1 : 0);
  return entry.text.length + (entry.type === "rx" && entry.breakAfter ? 1 : 0);
}

function withoutOneBreak(text: string): string {
  if (text.endsWith("\r\n")) return text.slice(0, -2);
  return text.endsWith("\n") ? text.slice(0, -1) : text;
}

/** Whether the entry after `entries[index - 1]` starts a line. */
function lineStartBefore(entries: readonly LogEntry[], index: number): boolean {
  for (let i = index - 1; i >= 0; i--) {
    const ends = endsWithBreak(entries[i]);
    if (ends !== null) return ends;
  }
  return true;
}

export class ReceiveScreen {
  pendingRx: RxEntry[] = [];
  pendingRxTimer: ReturnType<typeof setTimeout> | null = null;
  /** The next text drawn starts a line. */
  rxLineStart = true;
  area: ReceiveArea | null = null;
  follow: FollowArea | null = null;
  private stepTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly settings: ScreenSettings) {}

  attach(el: HTMLElement, follow: FollowArea | null): void {
    this.area = new ReceiveArea(el);
    this.follow = follow;
  }

  detach(): void {
    this.dropQueue();
    this.area = null;
    this.follow = null;
  }

  private budget(): number {
    return drawBudget(this.settings.maxChars());
  }

  queue(entry: RxEntry): void {
    const q = this.pendingRx;
    q.push(entry);
    if (q.length > QUEUE_CUT) {
      // Only the newest part is drawn anyway; the rest need not wait here.
      const from = newestWithin(
        q.length,
        (i) => entrySize(q[i]),
        this.budget(),
      );
      if (from > 0) q.splice(0, from);
    }
    this.armDraw();
  }

  private armDraw(): void {
    if (this.pendingRxTimer === null)
      this.pendingRxTimer = setTimeout(() => {
        this.pendingRxTimer = null;
        // A short backlog below goes first, as it did with one step a turn; a long one does
        // not hold newer text back.
        const area = this.area;
        if (
          area?.fillingBelow &&
          area.waitingChars < CATCH_UP_BACKLOG * STEP_CHARS
        )
          this.armDraw();
        else this.drawPending(false);
      }, DRAW_DELAY_MS);
  }

  dropQueue(): void {
    if (this.pendingRxTimer !== null) clearTimeout(this.pendingRxTimer);
    this.pendingRxTimer = null;
    this.pendingRx = [];
    this.dropSteps();
  }

  private dropSteps(): void {
    if (this.stepTimer !== null) clearTimeout(this.stepTimer);
    this.stepTimer = null;
  }

  /** Draws what waits. Called before an echo or system line, everything is drawn at once. */
  drawPending(now = true): void {
    const batch = this.pendingRx;
    this.pendingRx = [];
    if (this.pendingRxTimer !== null) clearTimeout(this.pendingRxTimer);
    this.pendingRxTimer = null;
    if (batch.length > 0 && this.area) {
      const from = newestWithin(
        batch.length,
        (i) => entrySize(batch[i]),
        this.budget(),
      );
      this.drawLine(batch.slice(from), "rx", false);
    }
    if (now) this.finishSteps();
  }

  private finishSteps(): void {
    this.layOut(Infinity);
  }

  private nextStep(): void {
    const waiting = this.area?.waitingChars ?? 0;
    // One step per turn; a long backlog a few more, so a fast stream is not held back for
    // dozens of turns.
    const steps = waiting >= CATCH_UP_BACKLOG * STEP_CHARS ? CATCH_UP_STEPS : 1;
    this.layOut(steps * STEP_CHARS);
  }

  /**
   * Lays out about `budget` characters of what the area keeps, and schedules the rest. While
   * the view follows the newest data, a screen emptied by a long piece fills from its newest
   * line upwards; while the user reads older text or searches, it fills from the oldest.
   */
  private layOut(budget: number): void {
    this.dropSteps();
    const area = this.area;
    if (!area || area.waitingChars === 0) return;
    const following = this.follow?.following ?? true;
    const search = receiveOutlets().search;
    const searching = search.barShown();
    // Hits are counted in screen order, so text still to go above is placed now.
    if (searching && area.fillingAbove) budget = Infinity;
    let heightBefore = 0;
    // A short piece reads best from its start; a long one would keep the newest text waiting.
    const newestFirst =
      following &&
      !searching &&
      area.waitingChars > CATCH_UP_BACKLOG * STEP_CHARS;
    const laid = area.layOut(budget, newestFirst, () => {
      if (!following) heightBefore = area.el.scrollHeight;
    });
    if (laid.above && !following) {
      // Text placed above what the user reads moves it down; keep it where it was.
      area.el.scrollTop += area.el.scrollHeight - heightBefore;
      this.follow?.rememberPosition();
    }
    if (laid.above && searching) search.remark();
    else for (const el of laid.els) search.markHits(el);
    if (following) this.follow?.requestBottom();
    if (area.waitingChars > 0)
      this.stepTimer = setTimeout(() => this.nextStep(), STEP_DELAY_MS);
  }

  /**
   * The line element for `entries` (two when a full block is continued). Received text longer
   * than one step is kept as several lines and laid out over several turns.
   */
  drawLine(
    entries: readonly LogEntry[],
    role: Role,
    own: boolean,
    layOutNow = true,
  ): void {
    if (!this.area) return;
    const atLineStart = this.rxLineStart;
    const texts: string[] = [];
    for (const entry of entries) {
      const s = stampText(
        entry.type,
        displayText(entry),
        entry.ts,
        this.rxLineStart,
        this.settings.showTs(),
      );
      texts.push(s.text);
      this.rxLineStart = s.lineStart;
    }
    let text = texts.join("");
    if (own) text = withoutOneBreak(text);
    if (text === "") return;
    const steps = own ? [text] : layoutSteps(text, STEP_CHARS);
    this.keep(steps, role, own, atLineStart);
    if (layOutNow) this.layOut(STEP_CHARS);
  }

  /** Appends the steps to what the area keeps, trimming after each as its screen would. */
  private keep(
    steps: readonly string[],
    role: Role,
    own: boolean,
    atLineStart: boolean,
  ): void {
    const area = this.area!;
    const following = this.follow?.following ?? true;
    const maxChars = this.settings.maxChars();
    // Reading the height lays the page out; only a trim needs it.
    let incoming = 0;
    for (const step of steps) incoming += step.length;
    const heightBefore =
      following || area.charCount + incoming <= maxChars
        ? 0
        : area.el.scrollHeight;
    let removed = 0;
    for (const step of steps) {
      area.append(step, role, own, atLineStart);
      atLineStart = step.endsWith("\n");
      if (area.charCount > maxChars) removed += area.trim(maxChars);
    }
    if (removed === 0) return;
    if (!following) {
      // The visible text stays put when lines above it go.
      area.el.scrollTop -= heightBefore - area.el.scrollHeight;
      this.follow?.rememberPosition();
    }
    receiveOutlets().search.dropVanished();
  }

  /** Empties the area and draws the newest part of the log, each entry as its own element. */
  redraw(entries: readonly LogEntry[]): void {
    this.dropQueue();
    if (!this.area) return;
    this.area.clear();
    const from = newestWithin(
      entries.length,
      (i) => displayLength(entries[i]),
      this.settings.maxChars() * TRIM_KEEP,
    );
    this.rxLineStart = lineStartBefore(entries, from);
    for (let i = from; i < entries.length; i++) {
      const entry = entries[i];
      this.drawLine([entry], entry.type, entry.type !== "rx", false);
    }
    // All at once and from the top: the search marks the whole area next anyway.
    this.area.layOut(Infinity, false);
    receiveOutlets().search.remark();
    this.follow?.follow();
  }

  clear(): void {
    this.dropQueue();
    this.rxLineStart = true;
    this.area?.clear();
  }
}
