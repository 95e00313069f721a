import { describe, expect, it } from "vitest";
import {
  atBottom,
  onResize,
  onScroll,
  resumeFollow,
  type ScrollInput,
} from "./followRules";
import { anchoredScrollTop, zoomedSize, zoomPercent } from "./zoom";
import { menuPosition } from "./menuPosition";

const input = (patch: Partial<ScrollInput>): ScrollInput => ({
  metrics: { scrollTop: 500, scrollHeight: 1000, clientHeight: 300 },
  following: true,
  programTop: 700,
  interacting: false,
  resized: false,
  visible: true,
  ...patch,
});

describe("following the newest data", () => {
  it.each([
    [
      "the program's own scroll is ignored",
      input({
        metrics: { scrollTop: 700, scrollHeight: 1000, clientHeight: 300 },
      }),
      { following: true, toBottom: false, remember: false },
    ],
    [
      "a scroll without interaction returns to the bottom",
      input({}),
      { following: true, toBottom: true, remember: false },
    ],
    [
      "a resize keeps following",
      input({ resized: true }),
      { following: true, toBottom: true, remember: true },
    ],
    [
      "the user scrolling up stops following",
      input({ interacting: true }),
      { following: false, toBottom: false, remember: false },
    ],
    [
      "the user scrolling to the bottom follows again",
      input({
        interacting: true,
        following: false,
        metrics: { scrollTop: 697, scrollHeight: 1000, clientHeight: 300 },
        programTop: null,
      }),
      { following: true, toBottom: false, remember: false },
    ],
    [
      "near the program's position the flag stays",
      input({
        interacting: true,
        following: true,
        metrics: { scrollTop: 699, scrollHeight: 2000, clientHeight: 300 },
      }),
      { following: true, toBottom: false, remember: false },
    ],
    [
      "a hidden area keeps its flag",
      input({ interacting: true, visible: false }),
      { following: true, toBottom: false, remember: false },
    ],
    [
      "not following, a stray scroll changes nothing",
      input({ following: false }),
      { following: false, toBottom: false, remember: false },
    ],
  ])("%s", (_name, given, decision) => {
    expect(onScroll(given)).toEqual(decision);
  });

  it("counts 4 px from the bottom as the bottom", () => {
    expect(
      atBottom({ scrollTop: 696, scrollHeight: 1000, clientHeight: 300 }),
    ).toBe(true);
    expect(
      atBottom({ scrollTop: 695, scrollHeight: 1000, clientHeight: 300 }),
    ).toBe(false);
    expect(onResize(false)).toEqual({
      following: false,
      toBottom: false,
      remember: true,
    });
  });

  it("resumes only when nothing is held and the search bar is closed", () => {
    expect([
      resumeFollow(false, false),
      resumeFollow(true, false),
      resumeFollow(false, true),
    ]).toEqual([true, false, false]);
  });
});

describe("text zoom", () => {
  it.each([
    [12, -100, 13, "108%"],
    [12, 3, 11, "92%"],
    [32, -1, 32, "267%"],
    [8, 1, 8, "67%"],
    [NaN, -1, 13, "108%"],
  ])("%d px with wheel %d gives %d px (%s)", (from, delta, size, badge) => {
    expect(zoomedSize(from, delta)).toBe(size);
    expect(zoomPercent(size)).toBe(badge);
  });

  it("keeps the text under the pointer in place", () => {
    // Text at content offset 600 (scrollTop 500 + pointer 100) moves to 650 at 13/12.
    expect(anchoredScrollTop(500, 100, 12, 13)).toBeCloseTo(550);
    expect(anchoredScrollTop(0, 100, 13, 12)).toBe(0);
  });
});

describe("encoding menu placement", () => {
  it.each([
    [
      { left: 500, top: 700, width: 60 },
      { left: 430, top: 500 },
    ],
    [
      { left: 1560, top: 700, width: 40 },
      { left: 1396, top: 500 },
    ],
    [
      { left: 0, top: 100, width: 20 },
      { left: 4, top: 4 },
    ],
  ])("above and centred on %j", (anchor, at) => {
    expect(
      menuPosition(
        anchor,
        { width: 200, height: 200 },
        { width: 1600, height: 1000 },
      ),
    ).toEqual(at);
  });
});
