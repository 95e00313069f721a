import { beforeEach, describe, expect, it } from "vitest";
import {
  defaultPreferences,
  effectiveLanguage,
  loadPreferences,
} from "./preferenceRecord";

function load(entries: Record<string, string>) {
  localStorage.clear();
  for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  return loadPreferences(localStorage);
}

const stored = (record: object) => ({
  "serial.preferences.v2": JSON.stringify(record),
});

describe("loadPreferences", () => {
  beforeEach(() => localStorage.clear());

  it("gives the defaults without anything stored", () => {
    expect(load({})).toEqual(defaultPreferences());
  });

  it("refuses wrongly typed, unlisted and out-of-range values", () => {
    const prefs = load(
      stored({
        theme: "dark",
        readoutDecimals: "5",
        majorGridOpacity: 101,
        language: "fr",
        extra: 1,
      }),
    );
    expect(prefs.theme).toBe("dark");
    expect(prefs.readoutDecimals).toBe(3);
    expect(prefs.majorGridOpacity).toBe(25);
    expect(prefs.language).toBe("zh");
    expect(prefs).not.toHaveProperty("extra");
  });

  it("starts theme and language from the older keys", () => {
    expect(load({ "app.theme": "dusk", serialLang: "en" })).toMatchObject({
      theme: "dusk",
      language: "en",
    });
    expect(load({ "app.theme": "nonsense" }).theme).toBe("system");
  });

  it.each([
    [{ theme: "fantasy-moonveil" }, { theme: "dark" }],
    [{ theme: "ming-dragon" }, { theme: "light" }],
    [{ theme: "no-such-theme" }, { theme: "system" }],
    [{ theme: "" }, { theme: "system" }],
    [
      { readoutDecimals: 9, minorGridOpacity: 0 },
      { readoutDecimals: 9, minorGridOpacity: 0 },
    ],
    [
      { readoutDecimals: 10, minorGridOpacity: 12.5 },
      { readoutDecimals: 3, minorGridOpacity: 14 },
    ],
    [
      { density: "comfortable", readout: "status" },
      { density: "comfortable", readout: "status" },
    ],
    [
      { logLevel: "trace", logFile: "true" },
      { logLevel: "info", logFile: true },
    ],
    [
      { followLatest: false, deviceModify: true },
      { followLatest: false, deviceModify: true },
    ],
    [
      { language: "system", graphics: "off" },
      { language: "system", graphics: "off" },
    ],
  ])("loads %j as %j", (record, expected) => {
    expect(load(stored(record))).toMatchObject(expected);
  });

  it("keeps the start values when the stored text is unreadable", () => {
    expect(
      load({ "serial.preferences.v2": "{broken", serialLang: "en" }).language,
    ).toBe("en");
  });
});

describe("effectiveLanguage", () => {
  it.each([
    ["system", "zh-CN", "zh"],
    ["system", "en-US", "en"],
    ["system", "", "en"],
    ["en", "zh-CN", "en"],
    ["zh", "en-US", "zh"],
  ])("%s with browser %s is %s", (pref, tag, expected) => {
    expect(effectiveLanguage(pref, tag)).toBe(expected);
  });
});
