// The screen side of a receive area: text in blocks of about 4096 characters, each holding line
// elements, trimmed from the oldest end by whole elements.
//
// What the area keeps is decided first, without the page: appending and trimming only count.
// The kept lines are then laid out by `layOut`, a few at a time, so text that a later trim
// removes again is never laid out at all. The lines on screen are always a contiguous run of
// the kept ones, so the screen shows an unbroken piece of the received text, in order.

import type { Role } from "./logEntry";
import { screenTrimCount } from "./retention";

export const BLOCK_CHARS = 4096;

interface Block {
  /** Null while none of its lines is on screen. */
  el: HTMLElement | null;
  chars: number;
  lines: number;
  shown: number;
}

interface Line {
  /** Kept only until the line is laid out. */
  text: string;
  len: number;
  role: Role;
  own: boolean;
  block: Block;
  el: HTMLElement | null;
}

export interface LaidOut {
  /** New elements, in the order they were made. */
  els: HTMLElement[];
  /** Some of them went above what was on screen. */
  above: boolean;
}

export class ReceiveArea {
  private lines: Line[] = [];
  private head = 0;
  /** The lines on screen are `lines[from..to)`; `from === to` when none are. */
  private from = 0;
  private to = 0;
  private last: Block | null = null;
  /** Characters kept: what the screen holds once everything kept is laid out. */
  charCount = 0;
  /** Characters kept but not yet laid out. */
  waitingChars = 0;

  constructor(readonly el: HTMLElement) {}

  get lineCount(): number {
    return this.lines.length - this.head;
  }

  /** Lines newer than the screen's last are still to be laid out below it. */
  get fillingBelow(): boolean {
    return this.to < this.lines.length;
  }

  /** Lines older than the screen's first are still to be laid out above it. */
  get fillingAbove(): boolean {
    return this.from < this.to && this.from > this.head;
  }

  /**
   * Keeps the text as a line; a new block begins when there is none, or when the text starts a
   * line and the last block is full. Text that continues a line of a full block is cut after
   * its first line end, and the rest begins a new block: a block that kept growing would be
   * laid out whole on every append. Echo and system lines (`own`) sit on a line of their own.
   */
  append(text: string, role: Role, own: boolean, atLineStart: boolean): void {
    const block = this.last;
    if (!block || (atLineStart && block.chars >= BLOCK_CHARS)) {
      this.keep(text, role, own, this.newBlock());
      return;
    }
    if (!own && block.chars >= BLOCK_CHARS) {
      const cut = text.indexOf("\n") + 1;
      if (cut > 0 && cut < text.length) {
        this.keep(text.slice(0, cut), role, own, block);
        this.keep(text.slice(cut), role, own, this.newBlock());
        return;
      }
    }
    this.keep(text, role, own, block);
  }

  private newBlock(): Block {
    return (this.last = { el: null, chars: 0, lines: 0, shown: 0 });
  }

  private keep(text: string, role: Role, own: boolean, block: Block): void {
    block.chars += text.length;
    block.lines++;
    this.lines.push({ text, len: text.length, role, own, block, el: null });
    this.charCount += text.length;
    this.waitingChars += text.length;
  }

  /**
   * Brings an area holding more than `maxChars` down to at most 80 % of it. The newest line is
   * never removed. Returns the number of elements taken off the screen.
   */
  trim(maxChars: number): number {
    // The newest line stays, however long: an empty screen would hide what just came.
    const count = screenTrimCount(
      this.lineCount - 1,
      (i) => this.lines[this.head + i].len,
      this.charCount,
      maxChars,
    );
    let removed = 0;
    for (let i = 0; i < count; i++) {
      const line = this.lines[this.head++];
      line.text = "";
      this.charCount -= line.len;
      const block = line.block;
      block.chars -= line.len;
      if (line.el) {
        line.el.remove();
        removed++;
        if (--block.shown === 0) {
          block.el?.remove();
          block.el = null;
        }
      } else this.waitingChars -= line.len;
      if (--block.lines === 0 && this.last === block) this.last = null;
    }
    if (this.from < this.head) this.from = this.head;
    if (this.to < this.from) this.to = this.from;
    if (this.head > 1024 && this.head * 2 > this.lines.length) {
      this.lines = this.lines.slice(this.head);
      this.from -= this.head;
      this.to -= this.head;
      this.head = 0;
    }
    return removed;
  }

  /**
   * Lays out kept lines, at most `budget` characters of them but at least one line: first
   * those after the screen's last line, then those before its first. With `newestFirst` an
   * empty screen starts from the newest line and grows upwards, so the newest text shows at
   * once; otherwise it starts from the oldest kept line. `beforeAbove` runs once, before the
   * first line goes above the screen.
   */
  layOut(
    budget: number,
    newestFirst: boolean,
    beforeAbove: () => void = () => {},
  ): LaidOut {
    const out: LaidOut = { els: [], above: false };
    if (this.from === this.to)
      this.from = this.to = newestFirst ? this.lines.length : this.head;
    let placed = 0;
    for (;;) {
      const below = this.to < this.lines.length;
      if (!below && this.from === this.head) break;
      const index = below ? this.to : this.from - 1;
      placed += this.lines[index].len;
      if (out.els.length > 0 && placed > budget) break;
      if (below) this.to++;
      else {
        if (!out.above) beforeAbove();
        this.from--;
        out.above = true;
      }
      out.els.push(this.place(index, !below));
    }
    return out;
  }

  private place(index: number, above: boolean): HTMLElement {
    const line = this.lines[index];
    const el = document.createElement(line.own ? "div" : "span");
    el.className = line.own ? "rx-line rx-line-own" : "rx-line";
    el.dataset.role = line.role;
    el.textContent = line.text;
    line.text = "";
    line.el = el;
    this.waitingChars -= line.len;
    const block = line.block;
    if (!block.el) {
      block.el = document.createElement("div");
      block.el.className = "rx-block";
      this.el.insertBefore(block.el, above ? this.el.firstChild : null);
    }
    block.el.insertBefore(el, above ? block.el.firstChild : null);
    block.shown++;
    return el;
  }

  clear(): void {
    this.el.replaceChildren();
    this.lines = [];
    this.head = this.from = this.to = 0;
    this.last = null;
    this.charCount = this.waitingChars = 0;
  }
}
