// The screen side of a receive area: text in blocks of about 4096 characters, each holding line
// elements, trimmed from the oldest end by whole elements.

import type { Role } from "./logEntry";
import { screenTrimCount } from "./retention";

export const BLOCK_CHARS = 4096;

interface Block {
  el: HTMLElement;
  chars: number;
  lines: number;
}

interface Line {
  el: HTMLElement;
  len: number;
  block: Block;
}

export class ReceiveArea {
  private lines: Line[] = [];
  private head = 0;
  private last: Block | null = null;
  /** Characters on screen. */
  charCount = 0;

  constructor(readonly el: HTMLElement) {}

  get lineCount(): number {
    return this.lines.length - this.head;
  }

  /**
   * Adds the text as a line element; a new block begins when there is none, or when the text
   * starts a line and the last block is full. Text that continues a line of a full block is cut
   * after its first line end, and the rest begins a new block: a block that kept growing would
   * be laid out whole on every append. Echo and system lines (`own`) sit on a line of their
   * own. Returns the elements made.
   */
  append(
    text: string,
    role: Role,
    own: boolean,
    atLineStart: boolean,
  ): HTMLElement[] {
    const block = this.last;
    if (!block || (atLineStart && block.chars >= BLOCK_CHARS))
      return [this.line(text, role, own, this.newBlock())];
    if (!own && block.chars >= BLOCK_CHARS) {
      const cut = text.indexOf("\n") + 1;
      if (cut > 0 && cut < text.length)
        return [
          this.line(text.slice(0, cut), role, own, block),
          this.line(text.slice(cut), role, own, this.newBlock()),
        ];
    }
    return [this.line(text, role, own, block)];
  }

  private newBlock(): Block {
    const el = document.createElement("div");
    el.className = "rx-block";
    this.el.appendChild(el);
    return (this.last = { el, chars: 0, lines: 0 });
  }

  private line(
    text: string,
    role: Role,
    own: boolean,
    block: Block,
  ): HTMLElement {
    const el = document.createElement(own ? "div" : "span");
    el.className = own ? "rx-line rx-line-own" : "rx-line";
    el.dataset.role = role;
    el.textContent = text;
    block.el.appendChild(el);
    block.chars += text.length;
    block.lines++;
    this.lines.push({ el, len: text.length, block });
    this.charCount += text.length;
    return el;
  }

  /**
   * Brings a screen holding more than `maxChars` down to at most 80 % of it. With `keepView`
   * the scroll position moves up by the removed height, so the visible text stays put.
   * The newest element is never removed. Returns the number of line elements removed.
   */
  trim(maxChars: number, keepView: boolean): number {
    // The newest element stays, however long: an empty screen would hide what just came.
    const count = screenTrimCount(
      this.lineCount - 1,
      (i) => this.lines[this.head + i].len,
      this.charCount,
      maxChars,
    );
    if (count === 0) return 0;
    const before = keepView ? this.el.scrollHeight : 0;
    for (let i = 0; i < count; i++) {
      const line = this.lines[this.head++];
      line.el.remove();
      this.charCount -= line.len;
      line.block.chars -= line.len;
      if (--line.block.lines === 0) {
        line.block.el.remove();
        if (this.last === line.block) this.last = null;
      }
    }
    if (this.head > 1024 && this.head * 2 > this.lines.length) {
      this.lines = this.lines.slice(this.head);
      this.head = 0;
    }
    if (keepView) this.el.scrollTop -= before - this.el.scrollHeight;
    return count;
  }

  clear(): void {
    this.el.replaceChildren();
    this.lines = [];
    this.head = 0;
    this.last = null;
    this.charCount = 0;
  }
}
