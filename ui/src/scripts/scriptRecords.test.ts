import { beforeAll, describe, expect, it } from "vitest";
import { setLanguage } from "../i18n/language";
import {
  ACTIVE_KEY,
  newScriptId,
  readActive,
  readScripts,
  SCRIPTS_KEY,
  successorId,
  writeScripts,
} from "./scriptRecords";
import { hasStrictDirective } from "./workerProgram";

function storage(items: Record<string, string> = {}, full = false): Storage {
  const map = new Map(Object.entries(items));
  return {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => {
      if (full) throw new DOMException("full", "QuotaExceededError");
      map.set(k, v);
    },
  } as Storage;
}

describe("reading stored scripts", () => {
  beforeAll(() => setLanguage("en"));

  it.each([
    ["missing", undefined],
    ["not JSON", "{nope"],
    ["not an array", '{"id":"a"}'],
  ])("%s gives the five examples in the current language", (_n, text) => {
    const list = readScripts(
      storage(text === undefined ? {} : { [SCRIPTS_KEY]: text }),
    );
    expect(list.map((s) => s.id)).toEqual([
      "crlf",
      "headLength",
      "fixedHead",
      "modbus",
      "justfloat",
    ]);
    expect(list[0].name).toBe("Line CRLF");
  });

  it("keeps an empty list empty, and only well-formed records", () => {
    expect(readScripts(storage({ [SCRIPTS_KEY]: "[]" }))).toEqual([]);
    const stored = JSON.stringify([
      { id: "a", name: "A", code: "c" },
      { id: 1, name: "B", code: "c" },
      { id: "c", name: "C", code: "c", sample: 5 },
      null,
    ]);
    expect(readScripts(storage({ [SCRIPTS_KEY]: stored }))).toEqual([
      { id: "a", name: "A", code: "c", sample: "" },
      { id: "c", name: "C", code: "c", sample: "" },
    ]);
  });

  it("takes the stored active id only when it names a script", () => {
    const list = [
      { id: "a", name: "", code: "", sample: "" },
      { id: "b", name: "", code: "", sample: "" },
    ];
    expect(readActive(storage({ [ACTIVE_KEY]: "b" }), list)).toBe("b");
    expect(readActive(storage({ [ACTIVE_KEY]: "zz" }), list)).toBe("a");
    expect(readActive(storage(), [])).toBe("");
  });

  it("reports a full storage", () => {
    expect(writeScripts(storage({}, true), [])).toBe(false);
    expect(writeScripts(storage(), [])).toBe(true);
  });

  it("names new scripts by time and gives a removed script's place to its neighbour", () => {
    const list = [{ id: "s1", name: "", code: "", sample: "" }];
    expect(newScriptId(list, 1)).toBe("s2");
    expect(newScriptId([], 36)).toBe("s10");
    const ids = (...xs: string[]) =>
      xs.map((id) => ({ id, name: "", code: "", sample: "" }));
    expect(successorId(ids("a", "c"), 1)).toBe("c");
    expect(successorId(ids("a"), 1)).toBe("a");
    expect(successorId([], 0)).toBe("");
  });
});

describe("the strict-mode directive", () => {
  it.each([
    ['"use strict";\nfunction frame() {}', true],
    ["// head\n/* more */ 'use strict'\nx", true],
    ['"other"; "use strict"; x', true],
    ["x; 'use strict';", false],
    ["function frame() { 'use strict'; }", false],
    ["", false],
  ])("%j → %s", (code, strict) => {
    expect(hasStrictDirective(code)).toBe(strict);
  });
});
