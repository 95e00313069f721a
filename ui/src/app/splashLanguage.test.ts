import { beforeEach, describe, expect, it } from "vitest";
import { splashLanguage, welcomeDue } from "./splashLanguage";

function storage(entries: Record<string, string>): Storage {
  localStorage.clear();
  for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  return localStorage;
}

describe("splash language", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [{}, "en-US", "zh"],
    [{ serialLang: "en" }, "zh-CN", "en"],
    [
      { "serial.preferences.v2": '{"language":"zh"}', serialLang: "en" },
      "en",
      "zh",
    ],
    [{ "serial.preferences.v2": '{"language":"system"}' }, "en-GB", "en"],
    [{ "serial.preferences.v2": '{"language":"system"}' }, "zh-TW", "zh"],
    [{ "serial.preferences.v2": "garbage", serialLang: "en" }, "zh", "en"],
  ])("with %j and browser %s is %s", (entries, tag, expected) => {
    expect(splashLanguage(storage(entries), tag)).toBe(expected);
  });

  it("treats the welcome screen as due until its flag is done", () => {
    expect(welcomeDue(storage({}))).toBe(true);
    expect(welcomeDue(storage({ "serial.welcome.completed.v1": "yes" }))).toBe(
      true,
    );
    expect(welcomeDue(storage({ "serial.welcome.completed.v1": "done" }))).toBe(
      false,
    );
  });
});
