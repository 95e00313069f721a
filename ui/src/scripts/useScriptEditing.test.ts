import { createPinia, setActivePinia } from "pinia";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { effectScope, nextTick } from "vue";
import { api } from "../core/api";
import { setLanguage } from "../i18n/language";
import { SCRIPTS_KEY } from "./scriptRecords";
import { useScriptEditing } from "./useScriptEditing";

// Workers here are the same-thread stand-in.
vi.mock("./workerHost", async (original) => {
  const host = await original<typeof import("./workerHost")>();
  const { InlineWorker } = await import("./testing/inlineWorker");
  return {
    ...host,
    blobWorker: (program: string) => new InlineWorker(program),
  };
});

const storedCode = (id: string) =>
  (
    JSON.parse(localStorage.getItem(SCRIPTS_KEY)!) as Array<{
      id: string;
      code: string;
    }>
  ).find((s) => s.id === id)?.code;

describe("editing a frame script", () => {
  let scope: ReturnType<typeof effectScope>;
  let e: ReturnType<typeof useScriptEditing>;

  beforeEach(() => {
    localStorage.clear();
    setLanguage("en");
    setActivePinia(createPinia());
    scope = effectScope();
    e = scope.run(() => useScriptEditing())!;
    e.store.addExamples();
  });
  afterEach(() => {
    scope.stop();
    vi.restoreAllMocks();
  });

  it("refuses to save code that does not define frame, storing nothing", async () => {
    e.text.value = "var x = 1;";
    await e.save();
    expect(e.shownError.value?.message).toMatch(/frame\(buf\) is not defined/);
    expect(storedCode("crlf")).toMatch(/0x0d/);
    expect(e.dirty.value).toBe(true);
  });

  it("saves code that loads, and is clean afterwards", async () => {
    const code = "function frame(b) { return b.length; }";
    e.text.value = code;
    await nextTick();
    expect(e.store.dirty).toBe(true);
    await e.save();
    expect(storedCode("crlf")).toBe(code);
    expect(e.dirty.value).toBe(false);
    await nextTick();
    expect(e.store.dirty).toBe(false);
  });

  it("reverts the code and says so when the storage is full", async () => {
    const before = e.store.editingScript!.code;
    vi.spyOn(localStorage, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    e.text.value = "function frame(b) { return 0; }";
    await e.save();
    expect(e.store.editingScript!.code).toBe(before);
    expect(e.note.value).toBe("script.saveFailed");
  });

  it("test-runs the editor text on the sample, saved or not", async () => {
    e.text.value = "function frame(b) { return b.length >= 2 ? 2 : 0; }";
    e.store.update("crlf", { sample: "01 02 03" });
    await e.run();
    expect(e.result.value).toEqual({ frames: ["01 02", "03"], dropped: 0 });
  });

  it("says when the sample is not hexadecimal", async () => {
    e.store.update("crlf", { sample: "zz" });
    await e.run();
    expect(e.result.value).toBeNull();
    expect(e.note.value).toBe("script.sampleBad");
  });

  it("drops the result of a run whose text changed meanwhile", async () => {
    const running = e.run();
    e.text.value = "function frame(b) { return 0; }";
    await running;
    expect(e.result.value).toBeNull();
  });

  it("asks before leaving unsaved work, and stays when declined", async () => {
    const confirm = vi.spyOn(api.dialog, "confirm").mockResolvedValue(false);
    e.text.value = "changed";
    await e.select("modbus");
    expect(confirm).toHaveBeenCalledOnce();
    expect(e.store.editing).toBe("crlf");
    confirm.mockResolvedValue(true);
    await e.select("modbus");
    expect(e.store.editing).toBe("modbus");
    await nextTick();
    expect(e.text.value).toBe(e.store.editingScript!.code);
  });
});
