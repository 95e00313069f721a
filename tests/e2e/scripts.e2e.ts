import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { waitUntil } from "./connectionPage";
import { App } from "./harness";
import {
  area,
  click,
  connectWithScripts,
  failureLines,
  useScript,
  waitForArea,
} from "./scriptsPage";
import { Simulator } from "./sim";

const hex = (text: string) => text.split(" ").map((b) => parseInt(b, 16));

describe("the examples cut what an echoing device sends back", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    sim = await Simulator.start([
      "--device",
      "pty",
      "--stream",
      "none",
      "--echo",
    ]);
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await connectWithScripts(app, sim.endpoint, null);
    await click(app, "hexDisplay");
  });
  afterAll(async () => {
    sim?.stop();
    await app?.stop();
  });

  // The sample of each example, and the frames it gives as the receive view shows them.
  const cases: Array<[string, string, string[]]> = [
    [
      "crlf",
      "41 3D 31 0D 0A 42 3D 32 0D 0A 43",
      ["41 3D 31 0D 0A", "42 3D 32 0D 0A", "43"],
    ],
    [
      "headLength",
      "01 AA 55 02 11 22 35 AA 55 01 7F 80 AA 55 02 11 22 33",
      ["AA 55 02 11 22 35", "AA 55 01 7F 80"],
    ],
    [
      "fixedHead",
      "00 AA 01 02 03 04 05 06 07 08 09 AA 11 12",
      ["AA 01 02 03 04 05 06 07 08 09", "AA 11 12"],
    ],
    [
      "modbus",
      "01 03 04 00 0A 00 14 DA 3E 01 06 00 01 00 03 98 0B",
      ["01 03 04 00 0A 00 14 DA 3E", "01 06 00 01 00 03 98 0B"],
    ],
    [
      "justfloat",
      "00 00 80 3F 00 00 00 40 00 00 80 7F 00 00 40 40 00 00 80 7F",
      ["00 00 80 3F 00 00 00 40 00 00 80 7F", "00 00 40 40 00 00 80 7F"],
    ],
  ];

  it.each(cases)("%s", async (id, sample, frames) => {
    await click(app, "clearDataBtn");
    await waitUntil(
      app,
      'return document.getElementById("receiveArea").textContent === ""',
    );
    await useScript(app, id);
    const reply = await app.invoke("serial_write", { data: hex(sample) });
    expect(reply).toEqual({ ok: true, value: null });
    const expected = frames.map((f) => `${f} \n`).join("");
    await waitForArea(app, new RegExp(`${expected}$`));
    expect(await area(app)).toBe(expected);
    expect(await failureLines(app)).toEqual([]);
  });
});
