// When a scrolling text area follows its newest text, decided from plain measurements.

export interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

export interface ScrollInput {
  metrics: ScrollMetrics;
  /** Following the newest text before this event. */
  following: boolean;
  /** The last scroll position the program set, or null. */
  programTop: number | null;
  /** A pointer button is held, the search bar is shown, or a wheel or key event was recent. */
  interacting: boolean;
  /** The area's size differs from the last one seen. */
  resized: boolean;
  visible: boolean;
}

export interface ScrollDecision {
  following: boolean;
  /** Scroll to the bottom (at the next display frame). */
  toBottom: boolean;
  /** Remember the current position as set by the program. */
  remember: boolean;
}

/** Within 4 px of the bottom. */
export function atBottom(m: ScrollMetrics): boolean {
  return m.scrollHeight - m.clientHeight - m.scrollTop <= 4;
}

export function onScroll(input: ScrollInput): ScrollDecision {
  const { metrics, following, programTop } = input;
  const nearProgram =
    programTop !== null && Math.abs(metrics.scrollTop - programTop) <= 1;
  if (!input.interacting) {
    if (programTop !== null && metrics.scrollTop === programTop)
      return { following, toBottom: false, remember: false };
    if (input.resized) return onResize(following);
    return { following, toBottom: following, remember: false };
  }
  if (nearProgram || !input.visible)
    return { following, toBottom: false, remember: false };
  return { following: atBottom(metrics), toBottom: false, remember: false };
}

/** A size change keeps the position as the program's and, when following, goes to the bottom. */
export function onResize(following: boolean): ScrollDecision {
  return { following, toBottom: following, remember: true };
}

/** The idle moment after which a connected view that stopped following follows again. */
export const RESUME_FOLLOW_MS = 1000;
/** How long a wheel or key event counts as interaction. */
export const INTERACTION_MS = 400;

/** At the resume moment: follow again, or wait once more while the user still holds on. */
export function resumeFollow(held: boolean, searchShown: boolean): boolean {
  return !held && !searchShown;
}
