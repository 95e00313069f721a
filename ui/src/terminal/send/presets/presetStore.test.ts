import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { flush, removeFakeShell } from "../../../testing/fakeShell";
import { toastTexts } from "../../testing/terminalHarness";
import { argsOf, loadSend, type LoadedSend } from "../testing/sendHarness";

describe("presets", () => {
  let t: LoadedSend;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    localStorage.setItem(
      "serialPresets",
      JSON.stringify([
        { name: "hello", data: " hi ", hex: false },
        { name: "", data: "", hex: false },
        { name: "frame", data: "AA 55", hex: true },
      ]),
    );
    t = await loadSend("en");
    t.connection.portOpen = true;
  });
  afterEach(removeFakeShell);

  async function sendRow(index: number): Promise<void> {
    await t.presets.sendPreset(index);
    await flush();
  }

  it("sends by the row's own HEX box with the global checksum and newline, echoing always", async () => {
    t.send.settings.hexMode = false;
    t.send.settings.echoTx = false;
    t.send.settings.addChecksum = true;
    t.send.settings.appendNewline = true;
    t.send.settings.newlineType = "lf";
    await sendRow(2);
    await sendRow(0);
    expect(argsOf(t, "serial_write")).toEqual([
      { data: [0xaa, 0x55, 0xff, 0x0a] },
      { data: [0x68, 0x69, 0xd1, 0x0a] },
    ]);
    expect(t.sent.txLines.map(([text]) => text)).toEqual([
      "[TX3] AA 55 FF 0A \n",
      "[TX1] hi\n",
    ]);
    expect(t.sent.txBytes).toBe(8);
  });

  it("sends nothing for an empty row, and warns while not connected", async () => {
    await sendRow(1);
    t.connection.portOpen = false;
    await sendRow(0);
    expect(argsOf(t, "serial_write")).toEqual([]);
    expect(toastTexts()).toEqual(["Open the serial port first"]);
  });

  it("stores all ten rows after an edit, and rebuilds them from storage on a language change", async () => {
    t.presets.edit(1, { name: "n", data: "01 02", hex: true });
    const stored = JSON.parse(localStorage.getItem("serialPresets")!);
    expect(stored).toHaveLength(10);
    expect(stored[1]).toEqual({ name: "n", data: "01 02", hex: true });
    expect(stored[0]).toEqual({ name: "hello", data: " hi ", hex: false });

    localStorage.setItem("serialPresets", "{}");
    t.language.setLanguage("zh");
    expect(t.presets.records.every((r) => !r.name && !r.data && !r.hex)).toBe(
      true,
    );
  });
});
