import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { startBackupLoop, type BackupLoop } from "./backupLoop";
import { migrateStorage, STORAGE_VERSION_KEY } from "./storageMigration";
import { restoreStorage } from "./storageRestore";
import type { Envelope } from "../core/ipc";

const answer = (reply: Envelope) => async (): Promise<Envelope> => reply;

describe("restoreStorage", () => {
  beforeEach(() => localStorage.clear());

  it("stores only the text members of the record into an empty storage", async () => {
    const invoke = vi.fn(
      answer({ ok: true, value: { serialLang: "en", n: 5, o: { a: 1 } } }),
    );
    expect(await restoreStorage(localStorage, invoke)).toBe(1);
    expect(invoke).toHaveBeenCalledWith("settings_restore", {});
    expect(localStorage.length).toBe(1);
    expect(localStorage.getItem("serialLang")).toBe("en");
  });

  it.each<[string, Envelope]>([
    ["no record", { ok: true, value: null }],
    [
      "a failure",
      { ok: false, error: { code: "error.task", params: { detail: "x" } } },
    ],
  ])("restores nothing for %s", async (_name, reply) => {
    expect(await restoreStorage(localStorage, answer(reply))).toBe(0);
    expect(localStorage.length).toBe(0);
  });

  it("never asks the core when storage holds a key or outside the shell", async () => {
    expect(await restoreStorage(localStorage, null)).toBe(0);
    localStorage.setItem("x", "1");
    const invoke = vi.fn(answer({ ok: true, value: { serialLang: "en" } }));
    expect(await restoreStorage(localStorage, invoke)).toBe(0);
    expect(invoke).not.toHaveBeenCalled();
    expect(localStorage.getItem("serialLang")).toBeNull();
  });
});

describe("migrateStorage", () => {
  beforeEach(() => localStorage.clear());

  it("runs the version 2 step once for a missing or non-numeric version", () => {
    for (const version of [null, "", "abc", "1"]) {
      localStorage.clear();
      if (version !== null) localStorage.setItem(STORAGE_VERSION_KEY, version);
      localStorage.setItem("app.theme", "classic-night");
      localStorage.setItem(
        "serial.preferences.v2",
        JSON.stringify({ theme: "ming-voyage", language: "en" }),
      );
      localStorage.setItem(
        "serialSettings",
        JSON.stringify({ rtscts: true, xonxoff: true, baudRate: 9600 }),
      );
      migrateStorage(localStorage);
      expect(localStorage.getItem(STORAGE_VERSION_KEY)).toBe("2");
      expect(localStorage.getItem("app.theme")).toBe("dark");
      expect(
        JSON.parse(localStorage.getItem("serial.preferences.v2")!),
      ).toEqual({ theme: "light", language: "en" });
      expect(JSON.parse(localStorage.getItem("serialSettings")!)).toEqual({
        rtscts: true,
        xonxoff: true,
        baudRate: 9600,
        flowControl: "rtscts",
      });
    }
  });

  it("leaves flow control that is set, picks xonxoff alone, and skips at version 2", () => {
    localStorage.setItem(
      "serialSettings",
      JSON.stringify({ rtscts: true, flowControl: "none" }),
    );
    migrateStorage(localStorage);
    expect(JSON.parse(localStorage.getItem("serialSettings")!)).toEqual({
      rtscts: true,
      flowControl: "none",
    });

    localStorage.clear();
    localStorage.setItem("serialSettings", JSON.stringify({ xonxoff: 1 }));
    migrateStorage(localStorage);
    expect(
      JSON.parse(localStorage.getItem("serialSettings")!).flowControl,
    ).toBe("xonxoff");

    localStorage.clear();
    localStorage.setItem(STORAGE_VERSION_KEY, "2");
    localStorage.setItem("app.theme", "classic-night");
    migrateStorage(localStorage);
    expect(localStorage.getItem("app.theme")).toBe("classic-night");
  });

  it("skips a failing step and still stores the version", () => {
    localStorage.setItem("serial.preferences.v2", "{not json");
    localStorage.setItem("app.theme", "nonsense");
    migrateStorage(localStorage);
    expect(localStorage.getItem("serial.preferences.v2")).toBe("{not json");
    expect(localStorage.getItem("app.theme")).toBe("nonsense");
    expect(localStorage.getItem(STORAGE_VERSION_KEY)).toBe("2");
  });
});

describe("startBackupLoop", () => {
  let loop: BackupLoop | undefined;
  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
  });
  afterEach(() => {
    loop?.stop();
    vi.useRealTimers();
  });

  it("sends at once, then only changes, within one interval", async () => {
    localStorage.setItem(STORAGE_VERSION_KEY, "2");
    const sent: Array<Record<string, string>> = [];
    loop = startBackupLoop({
      storage: localStorage,
      send: async (s) => void sent.push(s),
      target: window,
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toEqual([{ [STORAGE_VERSION_KEY]: "2" }]);
    await vi.advanceTimersByTimeAsync(50_000);
    expect(sent.length).toBe(1);
    localStorage.setItem("serialLang", "en");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sent.length).toBe(2);
    expect(sent[1]).toEqual({ [STORAGE_VERSION_KEY]: "2", serialLang: "en" });
    localStorage.setItem("serialLang", "zh");
    window.dispatchEvent(new Event("pagehide"));
    await vi.advanceTimersByTimeAsync(0);
    expect(sent.length).toBe(3);
  });

  it("keeps one backup in flight and retries a failed one at the next tick", async () => {
    const calls: Array<() => void> = [];
    let fail = true;
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    loop = startBackupLoop({
      storage: localStorage,
      send: () =>
        new Promise<void>((resolve, reject) =>
          calls.push(() => (fail ? reject(new Error("disk full")) : resolve())),
        ),
    });
    await loop.tick();
    await loop.tick();
    expect(calls.length).toBe(1);
    calls[0]();
    await vi.advanceTimersByTimeAsync(0);
    expect(errors).toHaveBeenCalled();
    fail = false;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls.length).toBe(2);
    calls[1]();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(calls.length).toBe(2);
    errors.mockRestore();
  });
});
