import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

type Ipc = typeof import("./ipc");

async function loadIpc(): Promise<Ipc> {
  vi.resetModules();
  return import("./ipc");
}

describe("ipc outside the shell", () => {
  beforeEach(removeFakeShell);

  it("reports no shell, registers nothing and refuses commands", async () => {
    const ipc = await loadIpc();
    expect(ipc.inShell).toBe(false);
    const unsubscribe = ipc.subscribe("serial:close", () => {});
    expect(ipc.pendingSubscriptions.size).toBe(0);
    unsubscribe();
    await expect(ipc.callCommand("serial_list")).rejects.toThrow(
      /not in the shell/,
    );
  });
});

describe("ipc inside the shell", () => {
  let shell: FakeShell;
  let ipc: Ipc;

  beforeEach(async () => {
    localStorage.clear();
    shell = installFakeShell();
    ipc = await loadIpc();
  });
  afterEach(removeFakeShell);

  it("resolves with the value and sends the arguments", async () => {
    shell.handlers.set("platform_info", () => ({
      ok: true,
      value: { isWin: false, isMac: false, version: "1.6.1" },
    }));
    await expect(ipc.callCommand("platform_info")).resolves.toEqual({
      isWin: false,
      isMac: false,
      version: "1.6.1",
    });
    await ipc.callCommand("ble_scan", { ms: 4000 });
    expect(shell.calls[1].args).toEqual({ ms: 4000 });
  });

  it.each([
    ["zh", "串口被占用: x"],
    ["en", "Serial port is busy: x"],
  ])("normalises an error object in %s", async (lang, message) => {
    localStorage.setItem("serialLang", lang);
    ipc = await loadIpc();
    shell.handlers.set("serial_open", () => ({
      ok: false,
      error: { code: "error.serial.busy", params: { detail: "x" } },
    }));
    const error = await ipc
      .callCommand("serial_open", {
        path: "/dev/ttyUSB0",
        config: {
          baudRate: 9600,
          dataBits: 8,
          stopBits: 1,
          parity: "none",
          rtscts: false,
          xonxoff: false,
        },
      })
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
    expect((error as { code?: string }).code).toBe("error.serial.busy");
  });

  it.each([
    [
      { ok: false, error: { code: "error.task", params: { detail: "" } } },
      "后台任务失败",
      "error.task",
    ],
    [
      { ok: false, error: { code: "error.unknown.x", params: {} } },
      "error.unknown.x",
      "error.unknown.x",
    ],
    [
      { ok: false, invalid: "invalid args `ms` for ble_scan: missing" },
      "invalid args `ms` for ble_scan: missing",
      undefined,
    ],
  ] as const)(
    "turns %j into a readable error",
    async (reply, message, code) => {
      shell.handlers.set("ble_scan", () => reply);
      const error = (await ipc
        .callCommand("ble_scan", { ms: 1 })
        .catch((e: unknown) => e)) as Error & {
        code?: string;
      };
      expect(error.message).toBe(message);
      expect(error.code).toBe(code);
    },
  );

  it("delivers events only while subscribed and releases the registration", async () => {
    const seen: unknown[] = [];
    const unsubscribe = ipc.subscribe("serial:auto", (p) => seen.push(p.id));
    expect(ipc.pendingSubscriptions.size).toBe(1);
    await flush();
    shell.emit("serial:auto", { id: 1 });
    unsubscribe();
    shell.emit("serial:auto", { id: 2 });
    await flush();
    expect(seen).toEqual([1]);
    expect(ipc.pendingSubscriptions.size).toBe(0);
    expect(shell.listenerCount("serial:auto")).toBe(0);
  });

  it("logs a failed registration and stays inert", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(shell, "listen").mockImplementation(() =>
      Promise.reject(new Error("no")),
    );
    const unsubscribe = ipc.subscribe("wave:changed", () => {});
    await ipc.subscriptionsSettled();
    expect(errors).toHaveBeenCalled();
    unsubscribe();
    errors.mockRestore();
  });
});
