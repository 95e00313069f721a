import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { flush, removeFakeShell } from "../../../testing/fakeShell";
import { coreError, toastTexts } from "../../testing/terminalHarness";
import { argsOf, loadSend, type LoadedSend } from "../testing/sendHarness";

describe("device data editing", () => {
  let t: LoadedSend;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadSend("en");
    t.connection.portOpen = true;
  });
  afterEach(removeFakeShell);

  async function modify(address: string, type: string, value: string) {
    t.deviceEdit.memAddress = address;
    t.deviceEdit.dataType = type;
    t.deviceEdit.memValue = value;
    await t.deviceEdit.sendModify();
    await flush();
  }

  it("writes the command without the send settings and echoes it whatever Echo TX says", async () => {
    t.send.settings.addChecksum = true;
    t.send.settings.appendNewline = true;
    t.send.settings.echoTx = false;
    await modify(" 0x1000 ", "int16", " -123");
    expect(argsOf(t, "serial_write")).toEqual([
      { data: [0xaa, 0x01, 0x10, 0x00, 0x04, 0xff, 0x85, 0x43] },
    ]);
    expect(t.sent.txLines.map(([text]) => text)).toEqual([
      "[MODIFY] 0x1000 int16 -123 => AA 01 10 00 04 FF 85 43 \n",
    ]);
    expect(t.sent.txBytes).toBe(8);
  });

  it.each([
    ["", "uint8", "1", "Please enter address and value"],
    ["65536", "uint8", "1", "Invalid address, range: 0x0000~0xFFFF"],
    ["0x10", "uint8", "256", "uint8 range: 0~255"],
    ["0x10", "float", "1e39", "Invalid float value"],
  ])("%j %s %j shows %j and writes nothing", async (a, type, v, toast) => {
    await modify(a, type, v);
    expect(toastTexts()).toEqual([toast]);
    expect(argsOf(t, "serial_write")).toEqual([]);
  });

  it("warns while not connected and reports a failed write as TX ERROR", async () => {
    t.connection.portOpen = false;
    await modify("0x10", "uint8", "1");
    expect(toastTexts()).toEqual(["Open the serial port first"]);
    t.connection.portOpen = true;
    t.shell.handlers.set("serial_write", () => coreError("error.serial.io"));
    await modify("0x10", "uint8", "1");
    expect(t.sent.sysLines).toEqual([
      "[TX ERROR] Serial communication failed\n",
    ]);
    expect(t.sent.txLines).toEqual([]);
  });
});
