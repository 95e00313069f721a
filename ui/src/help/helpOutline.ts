// The help article's outline: ids for its level-2 headings and the heading the reader is at.

export interface TocEntry {
  id: string;
  text: string;
}

/** Gives every level-2 heading without an id "help-h2-<n>" (n counts only those) and lists them. */
export function outlineHeadings(root: ParentNode): TocEntry[] {
  let generated = 0;
  return Array.from(root.querySelectorAll("h2")).map((h) => {
    if (!h.id) h.id = `help-h2-${++generated}`;
    return { id: h.id, text: (h.textContent ?? "").trim() };
  });
}

export const HEADING_LANDING_PX = 24;
const CURRENT_SLACK_PX = 28;
const END_SLACK_PX = 2;

/**
 * The index of the current heading: the last whose top (relative to the article's top) is at
 * most 28 px down; at the end of the article, the last heading. -1 when none qualifies.
 */
export function currentHeadingIndex(
  headingTops: readonly number[],
  scroll: { top: number; height: number; clientHeight: number },
): number {
  if (headingTops.length === 0) return -1;
  if (scroll.height - scroll.top - scroll.clientHeight <= END_SLACK_PX)
    return headingTops.length - 1;
  let current = -1;
  headingTops.forEach((top, i) => {
    if (top <= CURRENT_SLACK_PX) current = i;
  });
  return current;
}
