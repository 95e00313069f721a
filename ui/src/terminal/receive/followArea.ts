// Keeps a scrolling area on its newest text unless the user scrolls away, and brings it back
// after a pause while connected. Scrolls of all areas happen together once per display frame.

import {
  INTERACTION_MS,
  onResize,
  onScroll,
  RESUME_FOLLOW_MS,
  resumeFollow,
  type ScrollDecision,
} from "./followRules";

export interface FollowOptions {
  connected: () => boolean;
  searchShown: () => boolean;
  now?: () => number;
}

const requested = new Set<FollowArea>();
let frameRequested = false;

function runScrolls(): void {
  frameRequested = false;
  const areas = Array.from(requested);
  requested.clear();
  for (const area of areas) area.scrollToBottomNow();
}

function scheduleScroll(area: FollowArea): void {
  requested.add(area);
  if (frameRequested) return;
  frameRequested = true;
  if (typeof requestAnimationFrame === "function")
    requestAnimationFrame(runScrolls);
  else setTimeout(runScrolls, 16);
}

export class FollowArea {
  following = true;
  programTop: number | null = null;
  private held = false;
  private interactUntil = 0;
  private width = 0;
  private height = 0;
  private resumeTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly stops: Array<() => void> = [];
  private readonly now: () => number;

  constructor(
    readonly el: HTMLElement,
    private readonly options: FollowOptions,
  ) {
    this.now = options.now ?? (() => performance.now());
    this.width = el.clientWidth;
    this.height = el.clientHeight;
    const on = <K extends keyof HTMLElementEventMap>(
      target: HTMLElement | Window,
      name: K,
      fn: (e: HTMLElementEventMap[K]) => void,
    ) => {
      target.addEventListener(name, fn as EventListener, { passive: true });
      this.stops.push(() =>
        target.removeEventListener(name, fn as EventListener),
      );
    };
    on(el, "scroll", () => this.scrolled());
    on(el, "pointerdown", () => {
      this.held = true;
    });
    on(window, "pointerup", () => {
      if (!this.held) return;
      this.held = false;
      this.armResume();
    });
    on(window, "pointercancel", () => {
      this.held = false;
    });
    on(el, "pointermove", () => this.armResume());
    on(el, "wheel", () => {
      this.interactUntil = this.now() + INTERACTION_MS;
      this.armResume();
    });
    on(el, "keydown", () => {
      this.interactUntil = this.now() + INTERACTION_MS;
    });
    if (typeof ResizeObserver === "function") {
      const observer = new ResizeObserver(() => this.resized());
      observer.observe(el);
      this.stops.push(() => observer.disconnect());
    }
  }

  visible(): boolean {
    return this.el.isConnected && this.el.closest("[hidden]") === null;
  }

  requestBottom(): void {
    scheduleScroll(this);
  }

  /** Follow the newest text again and go there. */
  follow(): void {
    this.following = true;
    this.requestBottom();
  }

  scrollToBottomNow(): void {
    if (!this.following || !this.visible()) return;
    this.el.scrollTop = this.el.scrollHeight;
    this.programTop = this.el.scrollTop;
  }

  /** The program moved the view (trimming, zoom): a scroll event for it is not the user's. */
  rememberPosition(): void {
    this.programTop = this.el.scrollTop;
  }

  private interacting(): boolean {
    return (
      this.held || this.options.searchShown() || this.now() < this.interactUntil
    );
  }

  private sizeChanged(): boolean {
    const w = this.el.clientWidth;
    const h = this.el.clientHeight;
    const changed = w !== this.width || h !== this.height;
    this.width = w;
    this.height = h;
    return changed;
  }

  private apply(d: ScrollDecision): void {
    this.following = d.following;
    if (d.remember) this.rememberPosition();
    if (d.toBottom) this.requestBottom();
  }

  private scrolled(): void {
    const el = this.el;
    this.apply(
      onScroll({
        metrics: {
          scrollTop: el.scrollTop,
          scrollHeight: el.scrollHeight,
          clientHeight: el.clientHeight,
        },
        following: this.following,
        programTop: this.programTop,
        interacting: this.interacting(),
        resized: this.sizeChanged(),
        visible: this.visible(),
      }),
    );
  }

  private resized(): void {
    this.sizeChanged();
    this.apply(onResize(this.following));
  }

  private armResume(): void {
    if (this.following || !this.options.connected()) return;
    if (this.resumeTimer !== null) clearTimeout(this.resumeTimer);
    this.resumeTimer = setTimeout(() => {
      this.resumeTimer = null;
      if (this.following || !this.options.connected()) return;
      if (resumeFollow(this.held, this.options.searchShown())) this.follow();
      else this.armResume();
    }, RESUME_FOLLOW_MS);
  }

  dispose(): void {
    if (this.resumeTimer !== null) clearTimeout(this.resumeTimer);
    requested.delete(this);
    for (const stop of this.stops.splice(0)) stop();
  }
}
