// The drawing side of the receive view: received entries wait up to 50 ms and are drawn
// together, newest first within the character budget; echo and system lines are drawn at once.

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
import {
  drawBudget,
  fitDrawBudget,
  newestWithin,
  TRIM_KEEP,
} from "./retention";
import { stampText } from "./timestampRule";

export const DRAW_DELAY_MS = 50;
/** A queue this long is cut to what the next draw can show. */
const QUEUE_CUT = 4096;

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
    if (this.pendingRxTimer === null)
      this.pendingRxTimer = setTimeout(() => this.drawPending(), DRAW_DELAY_MS);
  }

  dropQueue(): void {
    if (this.pendingRxTimer !== null) clearTimeout(this.pendingRxTimer);
    this.pendingRxTimer = null;
    this.pendingRx = [];
  }

  drawPending(): void {
    const batch = this.pendingRx;
    this.dropQueue();
    if (batch.length === 0 || !this.area) return;
    const budget = this.budget();
    const from = newestWithin(batch.length, (i) => entrySize(batch[i]), budget);
    this.drawLine(batch.slice(from), "rx", false, budget);
  }

  /**
   * The line element for `entries` (two when a full block is continued). With a `budget`, the
   * text drawn is kept within about that many characters.
   */
  drawLine(
    entries: readonly LogEntry[],
    role: Role,
    own: boolean,
    budget?: number,
  ): void {
    const area = this.area;
    if (!area) return;
    const following = this.follow?.following ?? true;
    const atLineStart = this.rxLineStart;
    let texts: string[] = [];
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
    if (budget !== undefined) texts = fitDrawBudget(texts, budget);
    let text = texts.join("");
    if (own) text = withoutOneBreak(text);
    if (text === "") return;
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
