import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FollowArea } from "./followArea";
import type { RxEntry } from "./logEntry";
import { ReceiveArea } from "./receiveArea";
import { setReceiveOutlets } from "./receiveOutlets";
import { ReceiveScreen, STEP_CHARS } from "./receiveScreen";
import { layoutSteps } from "./retention";

// A small seeded generator, so a failing case can be run again.
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const LIMITS = [10000, 23000, 60000, 200000];

/** Text of lines, words, long unbroken runs and surrogate pairs, about `size` long. */
function textOf(rand: () => number, size: number): string {
  const parts: string[] = [];
  let n = 0;
  while (n < size) {
    const r = rand();
    const part =
      r < 0.6
        ? "w".repeat(1 + Math.floor(rand() * 80)) + (rand() < 0.5 ? "\n" : " ")
        : r < 0.8
          ? "x".repeat(1 + Math.floor(rand() * 9000))
          : r < 0.9
            ? "\u{1F600}".repeat(1 + Math.floor(rand() * 3000))
            : "AB ".repeat(1 + Math.floor(rand() * 2000));
    parts.push(part);
    n += part.length;
  }
  return parts.join("").slice(0, Math.max(1, size));
}

function sizeOf(rand: () => number, maxChars: number): number {
  const r = rand();
  if (r < 0.5) return 1 + Math.floor(rand() * 300);
  if (r < 0.8) return 1 + Math.floor(rand() * 20000);
  return Math.floor(maxChars * (0.5 + rand()));
}

function entry(text: string): RxEntry {
  return {
    type: "rx",
    ts: "09:05:03.007",
    idx: 1,
    breakAfter: false,
    continuation: false,
    data: null,
    text,
    raw: null,
  };
}

const lineTexts = (el: HTMLElement) =>
  Array.from(el.querySelectorAll(".rx-line"), (l) => l.textContent!);

function isRunOf(part: string[], whole: string[]): boolean {
  if (part.length === 0) return true;
  const at = whole.indexOf(part[0]);
  for (let from = at; from >= 0; from = whole.indexOf(part[0], from + 1))
    if (part.every((t, i) => whole[from + i] === t)) return true;
  return false;
}

/** The simple way: every step goes on screen as soon as it is kept. */
function drawSimply(
  area: ReceiveArea,
  text: string,
  atLineStart: boolean,
  maxChars: number,
): void {
  for (const step of layoutSteps(text, STEP_CHARS)) {
    area.append(step, "rx", false, atLineStart);
    atLineStart = step.endsWith("\n");
    if (area.charCount > maxChars) area.trim(maxChars);
    area.layOut(Infinity, false);
  }
}

describe("laying out only what the screen keeps", () => {
  let undo: () => void = () => {};
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    undo();
    vi.useRealTimers();
  });

  it.each([
    ["following the newest data", true, false, false],
    ["with the user reading older text", false, false, false],
    ["with the user scrolling up halfway", true, false, true],
    ["with the search bar opened halfway", true, true, false],
  ])(
    "ends with the screen the simple way leaves, %s, and shows a contiguous run on the way",
    (_name, following, searching, scrollsUp) => {
      let remarks = 0;
      let barShown = false;
      undo = setReceiveOutlets({
        search: {
          markHits: () => {},
          dropVanished: () => {},
          remark: () => remarks++,
          clear: () => {},
          barShown: () => barShown,
        },
      });
      for (let seed = 1; seed <= 24; seed++) {
        const rand = random(seed);
        const maxChars = LIMITS[seed % LIMITS.length];
        const screen = new ReceiveScreen({
          showTs: () => false,
          maxChars: () => maxChars,
        });
        const follow = {
          following,
          requestBottom: () => {},
          rememberPosition: () => {},
        } as unknown as FollowArea;
        const fastEl = document.createElement("div");
        screen.attach(fastEl, follow);
        const simpleEl = document.createElement("div");
        const simple = new ReceiveArea(simpleEl);
        let received = "";
        const starts = new Set<number>([0]);
        let lineStart = true;
        barShown = false;
        for (let i = 0; i < 30; i++) {
          if (searching && i === 15) barShown = true;
          if (scrollsUp && i === 15) follow.following = false;
          const text = textOf(rand, sizeOf(rand, maxChars));
          for (const step of layoutSteps(text, STEP_CHARS)) {
            starts.add(received.length);
            received += step;
          }
          screen.drawLine([entry(text)], "rx", false);
          drawSimply(simple, text, lineStart, maxChars);
          lineStart = text.endsWith("\n");
          vi.advanceTimersByTime(Math.floor(rand() * 80));
          const shown = lineTexts(fastEl);
          const kept = lineTexts(simpleEl);
          expect(isRunOf(shown, kept), `seed ${seed} entry ${i}`).toBe(true);
        }
        vi.runAllTimers();
        const label = `seed ${seed}, limit ${maxChars}`;
        expect(fastEl.innerHTML, label).toBe(simpleEl.innerHTML);
        const shown = fastEl.textContent!;
        expect(received.endsWith(shown), label).toBe(true);
        const start = received.length - shown.length;
        expect(starts.has(start) || received[start - 1] === "\n", label).toBe(
          true,
        );
        expect(shown.length, label).toBeLessThanOrEqual(maxChars);
      }
      // Opened while text was still going above, the search marks the whole area again, so
      // its hits stay in screen order.
      if (searching) expect(remarks).toBeGreaterThan(0);
      else expect(remarks).toBe(0);
    },
  );

  it("shows the newest text of a piece that fills the screen after one step, then grows upwards", () => {
    const screen = new ReceiveScreen({
      showTs: () => false,
      maxChars: () => 200000,
    });
    const el = document.createElement("div");
    screen.attach(el, null);
    screen.drawLine([entry("old line\n")], "rx", false);
    const text = Array.from({ length: 40000 }, (_, i) => `line ${i}\n`).join(
      "",
    );
    screen.drawLine([entry(text)], "rx", false);
    const first = el.textContent!;
    expect(first.length).toBeLessThanOrEqual(STEP_CHARS);
    expect(text.endsWith(first)).toBe(true);
    vi.advanceTimersByTime(16);
    const second = el.textContent!;
    expect(second.length).toBeGreaterThan(first.length + STEP_CHARS);
    expect(text.endsWith(second)).toBe(true);
    vi.runAllTimers();
    // What the simple way keeps: trimmed to 80 % of the limit by whole steps, then grown again.
    const simpleEl = document.createElement("div");
    const simple = new ReceiveArea(simpleEl);
    drawSimply(simple, "old line\n", true, 200000);
    drawSimply(simple, text, true, 200000);
    expect(el.innerHTML).toBe(simpleEl.innerHTML);
    expect(el.textContent!.length).toBeLessThan(text.length);
  });
});
