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
   * Adds a line element; a new block begins when there is none, or when the text starts a line
   * and the last block is full. Echo and system lines (`own`) sit on a line of their own.
   */
  append(
    text: string,
    role: Role,
    own: boolean,
    atLineStart: boolean,
  ): HTMLElement {
    const line = document.createElement(own ? "div" : "span");
    line.className = own ? "rx-line rx-line-own" : "rx-line";
    line.dataset.role = role;
    line.textContent = text;
    let block = this.last;
    if (!block || (atLineStart && block.chars >= BLOCK_CHARS)) {
      const el = document.createElement("div");
      el.className = "rx-block";
      this.el.appendChild(el);
      block = this.last = { el, chars: 0, lines: 0 };
    }
    block.el.appendChild(line);
    block.chars += text.length;
    block.lines++;
    this.lines.push({ el: line, len: text.length, block });
    this.charCount += text.length;
    return line;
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
