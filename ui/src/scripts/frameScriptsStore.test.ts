import { createPinia, setActivePinia } from "pinia";
import { beforeEach, describe, expect, it } from "vitest";
import { setLanguage } from "../i18n/language";
import { useFrameScriptsStore } from "./frameScriptsStore";
import { ACTIVE_KEY, SCRIPTS_KEY } from "./scriptRecords";

const ids = () => useFrameScriptsStore().list.map((s) => s.id);

describe("the frame-scripts store", () => {
  beforeEach(() => {
    localStorage.clear();
    setLanguage("en");
    setActivePinia(createPinia());
  });

  it("starts with the examples, the first one edited and active", () => {
    const store = useFrameScriptsStore();
    expect(ids()).toEqual([
      "crlf",
      "headLength",
      "fixedHead",
      "modbus",
      "justfloat",
    ]);
    expect(store.editing).toBe("crlf");
    expect(store.active).toBe("crlf");
  });

  it("deleting the active script makes the one now at its place active, else the last", () => {
    localStorage.setItem(ACTIVE_KEY, "fixedHead");
    const store = useFrameScriptsStore();
    store.remove("fixedHead");
    expect(store.active).toBe("modbus");
    expect(localStorage.getItem(ACTIVE_KEY)).toBe("modbus");
    store.remove("justfloat");
    store.remove("modbus");
    expect(store.active).toBe("headLength");
    expect(JSON.parse(localStorage.getItem(SCRIPTS_KEY)!)).toHaveLength(2);
  });

  it("an empty stored list stays empty until the examples are added", () => {
    localStorage.setItem(SCRIPTS_KEY, "[]");
    const store = useFrameScriptsStore();
    expect(store.list).toEqual([]);
    expect(store.editing).toBe("");
    store.addExamples();
    expect(ids()).toHaveLength(5);
    expect(store.editing).toBe("crlf");
    store.addExamples();
    expect(ids()).toHaveLength(5);
  });

  it("a new script is added with the new-script code and selected", () => {
    const store = useFrameScriptsStore();
    const id = store.add();
    expect(id).toMatch(/^s[0-9a-z]+$/);
    expect(store.editing).toBe(id);
    expect(store.editingScript).toMatchObject({
      name: "New script",
      sample: "",
    });
    expect(store.editingScript!.code).toMatch(
      /function frame\(buf\)[\s\S]*return 0;/,
    );
  });
});
