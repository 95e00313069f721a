import { describe, expect, it } from "vitest";
import { setLanguage, translate } from "../../i18n/language";
import { openHint } from "./openHint";

describe("open hint", () => {
  it.each([
    [{ group: "dialout" }, { key: "hint.serial.group", args: ["dialout"] }],
    [
      { holder: "ModemManager", holderPid: "812" },
      { key: "hint.serial.holder", args: ["ModemManager", "812"] },
    ],
    [
      { holder: "brltty" },
      { key: "hint.serial.holder", args: ["brltty", "?"] },
    ],
    [
      { suspect: "ModemManager", suspectPid: "640" },
      { key: "hint.serial.suspect", args: ["ModemManager", "640"] },
    ],
    [
      { holder: "minicom", holderPid: "9", suspect: "brltty" },
      { key: "hint.serial.holder", args: ["minicom", "9"] },
    ],
    [{}, null],
    [undefined, null],
  ])("facts %j give %j", (facts, hint) => {
    expect(openHint(facts)).toEqual(hint);
  });

  it.each([
    [
      "en",
      'The port belongs to the group "dialout": add your user to it (sudo usermod -aG dialout $USER), then log in again.',
    ],
    [
      "zh",
      "该端口属于用户组“dialout”：请把当前用户加入该组（sudo usermod -aG dialout $USER），然后重新登录。",
    ],
  ])("reads in the interface's language (%s)", (lang, text) => {
    setLanguage(lang);
    const hint = openHint({ group: "dialout" })!;
    expect(translate(hint.key, undefined, ...hint.args)).toBe(text);
  });
});
