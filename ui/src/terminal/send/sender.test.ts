import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { flush, removeFakeShell } from "../../testing/fakeShell";
import { coreError, toastTexts } from "../testing/terminalHarness";
import { argsOf, loadSend, type LoadedSend } from "./testing/sendHarness";

const HEX_MESSAGE =
  "Invalid HEX: enter bytes as pairs of hexadecimal digits (e.g. AA 55)";

describe("single sends", () => {
  let t: LoadedSend;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadSend("en");
    t.connection.portOpen = true;
  });
  afterEach(removeFakeShell);

  async function sendText(text: string): Promise<void> {
    t.send.text = text;
    await t.sender.sendNow();
    await flush();
  }

  it("writes abc with ADD8 and CR LF, counts six bytes and echoes the typed text", async () => {
    t.send.settings.addChecksum = true;
    t.send.settings.appendNewline = true;
    await sendText("abc");
    expect(argsOf(t, "serial_write")).toEqual([
      { data: [0x61, 0x62, 0x63, 0x26, 0x0d, 0x0a] },
    ]);
    expect(t.sent.txBytes).toBe(6);
    expect(t.sent.txLines).toEqual([["[TX] abc\n", undefined]]);
    expect(t.recorded.streamTx).toEqual([[0x61, 0x62, 0x63, 0x26, 0x0d, 0x0a]]);
  });

  it("echoes the written bytes in hexadecimal mode, and nothing with Echo TX off", async () => {
    t.send.settings.hexMode = true;
    await sendText("aa55");
    t.send.settings.echoTx = false;
    await sendText("01");
    expect(argsOf(t, "serial_write")).toEqual([
      { data: [0xaa, 0x55] },
      { data: [0x01] },
    ]);
    expect(t.sent.txLines).toEqual([["[TX] AA 55 \n", undefined]]);
    expect(t.sent.txBytes).toBe(3);
  });

  it.each([
    ["not connected", false, "abc", false, ["Open the serial port first"]],
    ["blank text", true, "  \n", false, []],
    [
      "malformed hexadecimal",
      true,
      "A 55",
      true,
      [`Send failed: ${HEX_MESSAGE}`],
    ],
  ])("writes nothing when %s", async (_what, connected, text, hex, toasts) => {
    t.connection.portOpen = connected;
    t.send.settings.hexMode = hex;
    await sendText(text);
    expect(argsOf(t, "serial_write")).toEqual([]);
    expect(toastTexts()).toEqual(toasts);
    expect(t.sent.txLines).toEqual([]);
  });

  it("turns a failed write into a TX ERROR line and counts nothing", async () => {
    t.shell.handlers.set("serial_write", () =>
      coreError("error.serial.io", "Broken pipe (os error 32)"),
    );
    await sendText("abc");
    expect(t.sent.sysLines).toEqual([
      "[TX ERROR] Serial communication failed: Broken pipe (os error 32)\n",
    ]);
    expect(t.sent.txBytes).toBe(0);
    expect(t.sent.txLines).toEqual([]);
  });

  it("converts the field when Hex send is switched, and leaves what does not convert", async () => {
    t.send.text = "ab\\n";
    t.send.settings.hexMode = true;
    t.startup.hexModeChanged();
    expect(t.send.text).toBe("61 62 5C 6E");
    t.send.settings.hexMode = false;
    t.startup.hexModeChanged();
    expect(t.send.text).toBe("ab\\n");
    t.send.text = "FF";
    t.startup.hexModeChanged();
    expect(t.send.text).toBe("FF");
  });
});

describe("send settings", () => {
  afterEach(removeFakeShell);

  it("load from serialSettings with unknown kinds replaced, and save without the auto-send box", async () => {
    localStorage.clear();
    localStorage.setItem(
      "serialSettings",
      JSON.stringify({
        hexMode: true,
        checksumType: "md5",
        newlineType: "lf",
        autoSendInterval: "20",
        echoTx: false,
        netConfig: { UDP: { ip: "1.2.3.4" } },
      }),
    );
    const t = await loadSend("en");
    expect(t.send.settings).toMatchObject({
      hexMode: true,
      checksumType: "sum",
      newlineType: "lf",
      autoSendInterval: "20",
      echoTx: false,
      autoSend: false,
    });
    t.send.settings.addChecksum = true;
    t.send.settings.autoSend = true;
    t.startup.payloadSettingChanged();
    const stored = JSON.parse(localStorage.getItem("serialSettings")!);
    expect(stored).toMatchObject({
      addChecksum: true,
      checksumType: "sum",
      netConfig: { UDP: { ip: "1.2.3.4" } },
    });
    expect(stored).not.toHaveProperty("autoSend");
  });
});
