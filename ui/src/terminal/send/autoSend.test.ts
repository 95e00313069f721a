import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flush, removeFakeShell } from "../../testing/fakeShell";
import { coreError, toastTexts } from "../testing/terminalHarness";
import { argsOf, loadSend, type LoadedSend } from "./testing/sendHarness";

const PING = [0x70, 0x69, 0x6e, 0x67];

describe("timed sending", () => {
  let t: LoadedSend;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadSend("en");
    t.connection.portOpen = true;
    t.send.text = "ping";
  });
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
  });

  async function check(on: boolean): Promise<void> {
    t.send.settings.autoSend = on;
    t.auto.autoSendToggled(on);
    await flush(20);
  }

  function report(fields: Partial<Record<string, unknown>>): void {
    t.shell.emit("serial:auto", {
      id: 1,
      sends: 0,
      bytes: 0,
      at: 0,
      stopped: false,
      error: null,
      ...fields,
    });
  }

  it("starts with the normalised interval and the next run id", async () => {
    t.send.settings.autoSendInterval = "0";
    await check(true);
    expect(t.send.settings.autoSendInterval).toBe("1");
    expect(argsOf(t, "serial_auto_start")).toEqual([
      { data: PING, intervalMs: 1, id: 1 },
    ]);
    expect(t.send.autoSending).toBe(true);
  });

  it.each([
    ["empty text", true, "  ", "Nothing to send"],
    ["malformed hexadecimal", true, "A 55", "Send failed: Invalid HEX"],
    ["no connection", false, "ping", "Open the serial port first"],
  ])(
    "with %s does not start and clears the box",
    async (_w, connected, text, toast) => {
      t.connection.portOpen = connected;
      t.send.settings.hexMode = true;
      t.send.settings.hexMode = text === "A 55";
      t.send.text = text;
      await check(true);
      expect(argsOf(t, "serial_auto_start")).toEqual([]);
      expect(t.send.settings.autoSend).toBe(false);
      expect(t.send.autoSending).toBe(false);
      expect(toastTexts()[0]).toContain(toast);
    },
  );

  it("counts a report, adds at most 100 rows and one echo line with the count", async () => {
    t.send.settings.autoSendInterval = "10";
    await check(true);
    const now = Date.now();
    report({ sends: 250, bytes: 1000, at: 5 });
    report({ sends: 1, bytes: 4, at: 6 });
    expect(t.sent.txBytes).toBe(1004);
    expect(t.sent.streamRows).toHaveLength(101);
    expect(t.sent.streamRows[0][0]).toEqual(PING);
    expect(t.sent.txLines.map(([text]) => text)).toEqual([
      "[TX] ping ×250\n",
      "[TX] ping\n",
    ]);
    // Below 50 ms the core reports in batches, so the rows take the current time.
    expect(t.sent.txLines[0][1]).toBeGreaterThanOrEqual(now);
  });

  it("stamps rows with the report's time from 50 ms on, and echoes hexadecimal runs as bytes", async () => {
    t.send.settings.autoSendInterval = "50";
    t.send.settings.hexMode = true;
    t.send.text = "AA 55";
    await check(true);
    report({ sends: 1, bytes: 2, at: 1234 });
    expect(t.sent.streamRows).toEqual([[[0xaa, 0x55], 1234]]);
    expect(t.sent.txLines).toEqual([["[TX] AA 55 \n", 1234]]);
  });

  it("ends the series on the last report and shows its error", async () => {
    await check(true);
    report({
      stopped: true,
      error: { code: "error.serial.io", params: { detail: "EIO" } },
    });
    expect(t.send.autoSending).toBe(false);
    expect(t.send.settings.autoSend).toBe(false);
    expect(t.sent.sysLines).toEqual([
      "[TX ERROR] Serial communication failed: EIO\n",
    ]);
    report({ sends: 3, bytes: 12, at: 1 });
    expect(t.sent.txBytes).toBe(0);
  });

  it("ignores reports of unknown runs", async () => {
    await check(true);
    report({ id: 7, sends: 3, bytes: 12, at: 1, stopped: true });
    expect(t.sent.txBytes).toBe(0);
    expect(t.send.autoSending).toBe(true);
  });

  it("restarts once, 300 ms after the last edit, without stopping first", async () => {
    vi.useFakeTimers();
    await check(true);
    t.send.text = "pong";
    t.auto.payloadChanged();
    vi.advanceTimersByTime(299);
    t.send.settings.appendNewline = true;
    t.startup.payloadSettingChanged();
    vi.advanceTimersByTime(299);
    expect(argsOf(t, "serial_auto_start")).toHaveLength(1);
    vi.advanceTimersByTime(1);
    await flush(20);
    expect(argsOf(t, "serial_auto_start")).toEqual([
      { data: PING, intervalMs: 1000, id: 1 },
      { data: [0x70, 0x6f, 0x6e, 0x67, 0x0d, 0x0a], intervalMs: 1000, id: 2 },
    ]);
    expect(argsOf(t, "serial_auto_stop")).toEqual([]);
    // The replaced run's reports still count; its end does not end the new series.
    report({ id: 1, sends: 2, bytes: 8, at: 1 });
    report({ id: 1, stopped: true });
    expect(t.sent.txBytes).toBe(8);
    expect(t.send.autoSending).toBe(true);
  });

  it("restarts at once with a new interval", async () => {
    await check(true);
    t.send.settings.autoSendInterval = "5000000";
    t.startup.intervalChanged();
    await flush(20);
    expect(t.send.settings.autoSendInterval).toBe("3600000");
    expect(
      argsOf(t, "serial_auto_start").map((a) => [a.id, a.intervalMs]),
    ).toEqual([
      [1, 1000],
      [2, 3600000],
    ]);
    expect(
      JSON.parse(localStorage.getItem("serialSettings")!).autoSendInterval,
    ).toBe("3600000");
  });

  it("stops from the send button with the box kept, and starts again from it", async () => {
    await check(true);
    await t.sender.sendNow();
    await flush(20);
    expect(t.send.autoSending).toBe(false);
    expect(t.send.settings.autoSend).toBe(true);
    expect(argsOf(t, "serial_auto_stop")).toHaveLength(1);
    expect(t.send.autoId).toBe(2);
    await t.sender.sendNow();
    await flush(20);
    expect(argsOf(t, "serial_auto_start").map((a) => a.id)).toEqual([1, 3]);
    expect(argsOf(t, "serial_write")).toEqual([]);
  });

  it("stops and clears the box on unchecking and on a disconnection", async () => {
    await check(true);
    await check(false);
    expect(argsOf(t, "serial_auto_stop")).toHaveLength(1);
    await check(true);
    t.hooks.terminalHooks().stopAutoSend();
    await flush(20);
    expect(argsOf(t, "serial_auto_stop")).toHaveLength(2);
    expect(t.send.settings.autoSend).toBe(false);
    expect(t.send.autoSending).toBe(false);
  });

  it("a failed start of the current run ends the series with a TX ERROR line", async () => {
    t.shell.handlers.set("serial_auto_start", () =>
      coreError("error.serial.closed"),
    );
    await check(true);
    expect(t.send.autoSending).toBe(false);
    expect(t.sent.sysLines).toEqual([
      "[TX ERROR] Serial port is not connected\n",
    ]);
  });
});
