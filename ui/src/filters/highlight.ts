// Marks inside a line element: the filter's highlights (built on plain text) and the search's
// hits, which may cross the pieces a line already holds.

import type { Range } from "./matchers";

export const FILTER_HIT = "filter-hit";
export const SEARCH_HIT = "search-hit";
/** A search hit that crosses pieces gets one mark per piece; the later ones carry this class. */
export const SEARCH_PART = "search-hit-part";

/** The line's text as plain pieces with "mark" elements over the first `max` ranges. */
export function setHighlighted(
  el: HTMLElement,
  text: string,
  ranges: readonly Range[],
  max: number,
): void {
  if (ranges.length === 0) {
    el.textContent = text;
    return;
  }
  const doc = el.ownerDocument;
  const frag = doc.createDocumentFragment();
  let at = 0;
  for (const [s, e] of ranges.slice(0, max)) {
    if (s > at) frag.appendChild(doc.createTextNode(text.slice(at, s)));
    const mark = doc.createElement("mark");
    mark.className = FILTER_HIT;
    mark.textContent = text.slice(s, e);
    frag.appendChild(mark);
    at = e;
  }
  if (at < text.length) frag.appendChild(doc.createTextNode(text.slice(at)));
  el.replaceChildren(frag);
}

function textNodes(el: HTMLElement): Text[] {
  const out: Text[] = [];
  const walker = el.ownerDocument.createTreeWalker(el, 4 /* SHOW_TEXT */);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) out.push(n as Text);
  return out;
}

/**
 * Wraps every match of `re` (global) in the line, at most `max`, in search marks; a match over
 * several pieces gets one mark per piece. Returns the first mark of each match, in text order.
 */
export function markMatches(
  el: HTMLElement,
  re: RegExp,
  max: number,
): HTMLElement[] {
  const nodes = textNodes(el);
  if (nodes.length === 0) return [];
  const text = nodes.map((n) => n.data).join("");
  const matches: Range[] = [];
  re.lastIndex = 0;
  for (let m = re.exec(text); m && matches.length < max; m = re.exec(text)) {
    if (m[0] === "") {
      re.lastIndex = m.index + 1;
      continue;
    }
    matches.push([m.index, m.index + m[0].length]);
  }
  if (matches.length === 0) return [];
  const starts: number[] = [];
  let pos = 0;
  for (const n of nodes) {
    starts.push(pos);
    pos += n.data.length;
  }
  const heads: HTMLElement[] = [];
  // From the last match backwards, so splitting a node leaves earlier offsets valid.
  for (let k = matches.length - 1; k >= 0; k--) {
    const [s, e] = matches[k];
    let head: HTMLElement | null = null;
    for (let i = nodes.length - 1; i >= 0; i--) {
      const ns = starts[i];
      const ne = ns + nodes[i].data.length;
      if (ne <= s || ns >= e) continue;
      const node = nodes[i];
      const from = Math.max(s, ns) - ns;
      const to = Math.min(e, ne) - ns;
      const mid = node.splitText(from);
      const after = mid.splitText(to - from);
      const mark = el.ownerDocument.createElement("mark");
      mark.className = SEARCH_HIT;
      mid.replaceWith(mark);
      mark.appendChild(mid);
      // The node list keeps the parts before the match for earlier matches.
      nodes[i] = node;
      void after;
      if (head) head.classList.add(SEARCH_PART);
      head = mark;
    }
    if (head) heads.push(head);
  }
  return heads.reverse();
}

/** Takes the search marks out of `root`, leaving their text in place. */
export function unmarkAll(root: HTMLElement): void {
  const marks = root.querySelectorAll(`mark.${SEARCH_HIT}`);
  const parents = new Set<Node>();
  for (const mark of Array.from(marks)) {
    const parent = mark.parentNode;
    if (!parent) continue;
    while (mark.firstChild) parent.insertBefore(mark.firstChild, mark);
    parent.removeChild(mark);
    parents.add(parent);
  }
  for (const p of parents) p.normalize();
}

/** The marks that belong to the same hit as `head` (itself and the parts after it). */
export function hitParts(head: HTMLElement): HTMLElement[] {
  const parts = [head];
  const line = head.closest(".rx-line");
  if (!line) return parts;
  const all = Array.from(
    line.querySelectorAll<HTMLElement>(`mark.${SEARCH_HIT}`),
  );
  for (let i = all.indexOf(head) + 1; i < all.length; i++) {
    if (!all[i].classList.contains(SEARCH_PART)) break;
    parts.push(all[i]);
  }
  return parts;
}
