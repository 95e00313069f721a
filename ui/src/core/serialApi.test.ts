import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SerialConfig } from "./contract";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

const config: SerialConfig = {
  baudRate: 115200,
  dataBits: 8,
  stopBits: 1,
  parity: "none",
  rtscts: false,
  xonxoff: false,
};

async function loadApi() {
  vi.resetModules();
  return (await import("./api")).api;
}

describe("serial client inside the shell", () => {
  let shell: FakeShell;
  let api: Awaited<ReturnType<typeof loadApi>>;

  beforeEach(async () => {
    localStorage.clear();
    shell = installFakeShell();
    api = await loadApi();
  });
  afterEach(removeFakeShell);

  it("drops a write that a close overtook, and still sends the close", async () => {
    shell.handlers.set("serial_open", () => "pending");
    const open = api.serial.open("/dev/ttyUSB0", config);
    const write = api.serial.write(new Uint8Array([1, 2]));
    const close = api.serial.close();
    await flush();
    shell.pending("serial_open")?.resolve({ ok: true, value: null });
    await open;
    const error = (await write.catch((e: unknown) => e)) as Error & {
      code?: string;
    };
    await close;
    expect(error.code).toBe("error.serial.closed");
    expect(shell.names()).toEqual(["serial_open", "serial_close"]);
  });

  it("sends a write queued before nothing overtook it, as a plain array", async () => {
    await api.serial.write(new Uint8Array([0xaa, 0x55]));
    expect(shell.calls[0]).toMatchObject({
      cmd: "serial_write",
      args: { data: [0xaa, 0x55] },
    });
  });

  it("rejects an auto-send start followed at once by a stop, then sends the stop", async () => {
    const start = api.serial.autoStart([1], 10, 7);
    const stop = api.serial.autoStop();
    const error = (await start.catch((e: unknown) => e)) as Error & {
      code?: string;
    };
    await stop;
    expect(error.code).toBe("error.serial.closed");
    expect(shell.names()).toEqual(["serial_auto_stop"]);
  });

  it("sends a stop only after the start it follows has settled", async () => {
    shell.handlers.set("serial_auto_start", () => "pending");
    const start = api.serial.autoStart([1], 10, 1);
    await flush();
    const stop = api.serial.autoStop();
    await flush();
    expect(shell.names()).toEqual(["serial_auto_start"]);
    shell.pending("serial_auto_start")?.resolve({ ok: true, value: null });
    await start;
    await stop;
    expect(shell.names()).toEqual(["serial_auto_start", "serial_auto_stop"]);
  });

  it("opens only after the subscriptions are registered and framing has answered", async () => {
    shell.holdListen = true;
    shell.handlers.set("serial_configure_framing", () => "pending");
    api.serial.onData(() => {});
    api.serial.onError(() => {});
    api.serial.onClose(() => {});
    api.serial.configureFraming(100, { kind: "timeout" }, 1);
    const open = api.serial.open("/dev/ttyUSB0", config);
    await flush();
    expect(shell.names()).toEqual(["serial_configure_framing"]);
    shell.releaseListens();
    await flush();
    expect(shell.names()).toEqual(["serial_configure_framing"]);
    shell
      .pending("serial_configure_framing")
      ?.resolve({ ok: true, value: null });
    await open;
    expect(shell.names()).toEqual(["serial_configure_framing", "serial_open"]);
  });

  it("keeps a failed task from stopping the queue", async () => {
    shell.handlers.set("serial_set", () => ({
      ok: false,
      error: { code: "error.serial.io", params: { detail: "" } },
    }));
    await expect(api.serial.set({ dtr: true })).rejects.toThrow();
    await api.serial.write([1]);
    expect(shell.names()).toEqual(["serial_set", "serial_write"]);
  });

  it("calls the data handler once per record, in order, with fresh bytes", async () => {
    const seen: Array<[number[], number]> = [];
    api.serial.onData((bytes, record) =>
      seen.push([Array.from(bytes), record.frameId]),
    );
    await flush();
    shell.emit("serial:data", [
      { data: [1], frameId: 1, frameEnd: true },
      { data: [2, 3], frameId: 2, frameEnd: false },
      { data: [], frameId: 2, frameEnd: true },
    ]);
    expect(seen).toEqual([
      [[1], 1],
      [[2, 3], 2],
      [[], 2],
    ]);
  });

  it("hands serial:error to the handler as a normalised error", async () => {
    const seen: Error[] = [];
    api.serial.onError((e) => seen.push(e));
    await flush();
    shell.emit("serial:error", {
      code: "error.serial.io",
      params: { detail: "device closed" },
    });
    expect(seen[0].message).toBe("串口通信失败: device closed");
  });

  it("logs a failed framing call and returns nothing", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    shell.handlers.set("serial_configure_framing", () => ({
      ok: false,
      error: { code: "error.serial.framing", params: { detail: "0" } },
    }));
    expect(
      api.serial.configureFraming(0, { kind: "timeout" }, 1),
    ).toBeUndefined();
    await flush();
    expect(errors).toHaveBeenCalled();
    errors.mockRestore();
  });
});

describe("client outside the shell", () => {
  beforeEach(removeFakeShell);

  it("answers locally with empty results", async () => {
    const api = await loadApi();
    expect(await api.serial.list()).toEqual([]);
    expect(await api.serial.bleScan(4000)).toEqual([]);
    expect(await api.serial.get()).toEqual({
      cts: null,
      dsr: null,
      ri: null,
      dcd: null,
    });
    await expect(api.serial.close()).resolves.toBeUndefined();
    await expect(api.serial.autoStart([1], 5, 1)).resolves.toBeUndefined();
    await expect(api.serial.autoStop()).resolves.toBeUndefined();
    await expect(api.serial.write([1])).rejects.toThrow();
    expect(api.serial.onData(() => {})).toBeTypeOf("function");
    expect(await api.appVersion()).toBe("1.6.1");
    expect(await api.distribution()).toBe("development");
    expect(await api.logFile()).toBe("");
    expect(await api.dialog.saveBlob(new Blob(["x"]), "a.txt")).toBe(false);
  });

  it("keeps protocol and pause in the local waveform summary", async () => {
    const api = await loadApi();
    await api.wave.protocol("json");
    await api.wave.pause(true);
    const summary = await api.wave.summary();
    expect(summary).toEqual({
      generation: 0,
      revision: 0,
      protocol: "json",
      detected: null,
      paused: true,
      channels: [],
    });
    expect(await api.wave.view(0, 10, 100, 5)).toEqual({
      generation: 0,
      revision: 0,
      request: 5,
      traces: [],
      min: null,
      max: null,
    });
    expect(await api.wave.csv("w.csv")).toBe(false);
    await expect(api.updateCheck()).rejects.toThrow(
      "当前版本未配置更新签名，暂不支持在线更新。",
    );
  });
});
