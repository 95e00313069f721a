// The drawing side of the receive view: received entries wait up to 50 ms and are drawn
// together, newest first within the character budget; echo and system lines are drawn at once.
// Drawn entries are always whole: text too long to lay out at once goes on screen in steps.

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
/** Steps laid out in one turn while a newer batch waits (the page lays them out together)... */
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
  /** Received text still to be laid out, in order, and whether it starts a line. */
  private steps: string[] = [];
  private stepsAtLineStart = true;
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
        // A batch still being laid out goes first; this one waits for it.
        if (this.steps.length > 0) this.armDraw();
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
    this.steps = [];
  }

  /** Draws what waits. Called before an echo or system line, everything is drawn at once. */
  drawPending(now = true): void {
    const batch = this.pendingRx;
    this.pendingRx = [];
    if (this.pendingRxTimer !== null) clearTimeout(this.pendingRxTimer);
    this.pendingRxTimer = null;
    if (now) this.finishSteps();
    if (batch.length === 0 || !this.area) return;
    const from = newestWithin(
      batch.length,
      (i) => entrySize(batch[i]),
      this.budget(),
    );
    this.drawLine(batch.slice(from), "rx", false);
    if (now) this.finishSteps();
  }

  private finishSteps(): void {
    while (this.steps.length > 0) this.nextStep();
  }

  private nextStep(): void {
    if (this.stepTimer !== null) clearTimeout(this.stepTimer);
    this.stepTimer = null;
    // One step per turn; while a newer batch waits behind a long backlog, a few more, so a fast
    // stream's newest text is not held back for dozens of turns.
    let laid = 0;
    do {
      const text = this.steps.shift();
      if (text === undefined) return;
      this.appendText(text, "rx", false, this.stepsAtLineStart);
      this.stepsAtLineStart = text.endsWith("\n");
    } while (
      this.steps.length >= CATCH_UP_BACKLOG &&
      this.pendingRx.length > 0 &&
      ++laid < CATCH_UP_STEPS
    );
    if (this.steps.length > 0)
      this.stepTimer = setTimeout(() => this.nextStep(), STEP_DELAY_MS);
  }

  /**
   * The line element for `entries` (two when a full block is continued). Received text longer
   * than one step is laid out over several turns, from its start.
   */
  drawLine(entries: readonly LogEntry[], role: Role, own: boolean): void {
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
    if (own || text.length <= STEP_CHARS) {
      this.appendText(text, role, own, atLineStart);
      return;
    }
    this.steps = layoutSteps(text, STEP_CHARS);
    this.stepsAtLineStart = atLineStart;
    this.nextStep();
  }

  private appendText(
    text: string,
    role: Role,
    own: boolean,
    atLineStart: boolean,
  ): void {
    const area = this.area;
    if (!area) return;
    const following = this.follow?.following ?? true;
    const search = receiveOutlets().search;
    for (const el of area.append(text, role, own, atLineStart))
      search.markHits(el);
    const maxChars = this.settings.maxChars();
    if (area.charCount > maxChars) {
      area.trim(maxChars, !following);
      if (!following) this.follow?.rememberPosition();
      search.dropVanished();
    }
    if (following) this.follow?.requestBottom();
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
      this.drawLine([entry], entry.type, entry.type !== "rx");
      this.finishSteps();
    }
    receiveOutlets().search.remark();
    this.follow?.follow();
  }

  clear(): void {
    this.dropQueue();
    this.rxLineStart = true;
    this.area?.clear();
  }
}
