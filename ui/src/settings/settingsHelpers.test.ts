import { describe, expect, it } from "vitest";
import { limitText } from "./bufferLimits";
import { tabListMove, wrapTarget } from "./dialogKeys";
import { moveChoice, type Choice } from "./inlineChoices";

const c = (value: string, disabled = false): Choice => ({
  value,
  label: value,
  disabled,
});

describe("segmented control keys", () => {
  const choices = [c("a"), c("b", true), c("c"), c("d")];
  it.each([
    ["ArrowRight", 0, 2],
    ["ArrowDown", 3, 0],
    ["ArrowLeft", 0, 3],
    ["ArrowUp", 2, 0],
    ["Home", 3, 0],
    ["End", 0, 3],
    ["Enter", 0, null],
  ])("%s from %i goes to %s", (key, from, to) => {
    expect(moveChoice(choices, from, key)).toBe(to);
  });

  it("does not move when every option is disabled", () => {
    expect(moveChoice([c("a", true)], 0, "ArrowRight")).toBeNull();
  });
});

describe("settings dialog keys", () => {
  it.each([
    ["ArrowUp", 0, 0],
    ["ArrowUp", 3, 2],
    ["ArrowDown", 6, 6],
    ["ArrowDown", 1, 2],
    ["Home", 4, 0],
    ["End", 1, 6],
    ["ArrowLeft", 1, null],
  ])("tab list %s from %i selects %s", (key, at, to) => {
    expect(tabListMove(key, at, 7)).toBe(to);
  });

  it("wraps Tab from the last stop to the first and Shift+Tab the other way", () => {
    const stops = ["x", "y", "z"].map(() => document.createElement("button"));
    expect(wrapTarget(stops, stops[2], false)).toBe(stops[0]);
    expect(wrapTarget(stops, stops[0], true)).toBe(stops[2]);
    expect(wrapTarget(stops, stops[1], false)).toBeNull();
    expect(wrapTarget(stops, document.body, false)).toBe(stops[0]);
    expect(wrapTarget([], null, false)).toBeNull();
  });
});

describe("receive buffer limits", () => {
  it.each([
    ["bufferMaxFrames", "5000", "5000"],
    ["bufferMaxFrames", "5", "100"],
    ["bufferMaxFrames", "999999", "200000"],
    ["bufferMaxChars", "123456.7", "123457"],
    ["bufferMaxChars", "1", "10000"],
    ["bufferMaxChars", "", null],
    ["bufferMaxChars", "abc", null],
  ] as const)("%s entry %j stores %j", (field, entry, stored) => {
    expect(limitText(field, entry)).toBe(stored);
  });
});
