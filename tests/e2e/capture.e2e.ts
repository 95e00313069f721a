import { readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readCapture, side, type CaptureFile } from "./captureFile";
import {
  byId,
  choosePort,
  preparePage,
  text,
  toasts,
  waitForText,
  waitForLed,
  waitUntil,
} from "./connectionPage";
import type { App } from "./harness";
import { PtyPeer } from "./pty";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

const AREA = 'document.getElementById("receiveArea").textContent';

async function click(app: App, id: string): Promise<void> {
  await (await byId(app, id)).click();
}

async function waitForToast(app: App, pattern: RegExp): Promise<string> {
  return waitUntil<string>(
    app,
    `return Array.from(document.querySelectorAll(".toast"))
       .map((t) => t.textContent).find((t) => new RegExp(arguments[0]).test(t)) || ""`,
    async () =>
      `toast ${pattern} (toasts: ${JSON.stringify(await toasts(app))})`,
    pattern.source,
  );
}

// The complete lines of a byte stream (a recording may begin in the middle of one).
function completeLines(bytes: Buffer): string[] {
  const text = bytes.toString("latin1");
  return text.slice(text.indexOf("\n") + 1, text.lastIndexOf("\n")).split("\n");
}

type Summary = { channels: { end: number; last: number | null }[] };

describe("capture and replay of a connection", () => {
  let app: App;
  let sim: Simulator;
  let peer: PtyPeer;
  let recorded: CaptureFile;
  let recordedName = "";

  beforeAll(async () => {
    // Two channels, twenty lines a second: gaps long enough to see, fast enough to fill a chart.
    peer = await PtyPeer.open();
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream firewater --channels 2 --rate 20",
    ));
    await preparePage(app, [{ path: sim.endpoint }, { path: peer.path }]);
  });
  afterAll(async () => {
    peer?.close();
    await stopWithSimulator(app, sim);
  });

  it("records what the simulator sent and what the page wrote", async () => {
    expect(await (await byId(app, "captureRecordBtn")).isEnabled()).toBe(false);
    await choosePort(app, sim.endpoint);
    await click(app, "connectBtn");
    await waitForLed(app, true);

    await click(app, "captureRecordBtn");
    await waitUntil(app, 'return !!document.getElementById("captureElapsed")');
    // Thirty received chunks, then a command of the host's.
    await waitUntil(
      app,
      `return window.__quillon.invoke("capture_state").then((r) => r.ok && r.value.records >= 30)`,
      "30 recorded chunks",
    );
    expect((await app.invoke("serial_write", { data: [0x52, 0x0a] })).ok).toBe(
      true,
    );
    await click(app, "captureRecordBtn");
    const saved = await waitForToast(app, /^Capture saved: capture-/);
    recordedName = /(capture-[^ ]+\.pcapng)/.exec(saved)![1];

    const folder = join(app.home, ".local/share/com.quillon.app/captures");
    expect(readdirSync(folder)).toEqual([recordedName]);
    recorded = readCapture(join(folder, recordedName));
    expect(recorded.path).toBe(sim.endpoint);
    expect(recorded.settings).toMatch(/^\d+ 8N1, flow none$/);
    expect(side(recorded, true).toString()).toBe("R\n");
    expect(completeLines(side(recorded, false)).length).toBeGreaterThanOrEqual(
      20,
    );
    const times = recorded.chunks.map((c) => c.timeUs);
    expect(times).toEqual([...times].sort((a, b) => a - b));

    await click(app, "connectBtn");
    await waitForLed(app, false);
  });

  it("replays it into the receive view and the chart", async () => {
    const lines = completeLines(side(recorded, false));
    await click(app, "clearDataBtn");
    expect((await app.invoke("wave_clear")).ok).toBe(true);

    await click(app, "captureReplayBtn");
    await waitUntil(
      app,
      'return document.getElementById("captureFileSelect")?.value === arguments[0]',
      "the capture in the list",
      recordedName,
    );
    await click(app, "replaySpeed0");
    await click(app, "replayOpenBtn");
    await waitForLed(app, true);
    const total = recorded.chunks.filter((c) => !c.sent).length;
    await waitUntil(
      app,
      'return document.getElementById("replayCount")?.textContent.trim() === arguments[0]',
      `all ${total} chunks replayed`,
      `Chunk ${total} of ${total}`,
    );
    await waitUntil(
      app,
      `const area = ${AREA}; return arguments[0].every((line) => area.includes(line))`,
      "every recorded line in the receive view",
      lines,
    );

    // The chart holds the recorded samples: as many, ending with the last recorded values.
    const last = lines[lines.length - 1]
      .slice("samples:".length)
      .split(",")
      .map(Number);
    const summary = await waitUntil<string>(
      app,
      `return window.__quillon.invoke("wave_summary").then((r) =>
         r.ok && r.value.channels.length === 2 && r.value.channels[0].end >= arguments[0] - 1
           ? JSON.stringify(r.value) : "")`,
      "the replayed samples in the chart",
      lines.length,
    );
    const s = JSON.parse(summary) as Summary;
    expect(s.channels[0].end).toBeLessThanOrEqual(lines.length);
    s.channels.forEach((c, i) => expect(c.last).toBeCloseTo(last[i], 3));

    await click(app, "connectBtn");
    await waitForLed(app, false);
  });

  it("steps through a paused replay and seeks with the position bar", async () => {
    const total = recorded.chunks.filter((c) => !c.sent).length;
    await click(app, "replaySpeed1");
    await click(app, "replayOpenBtn");
    await waitForLed(app, true);
    await waitUntil(app, 'return !!document.getElementById("replayPauseBtn")');
    await click(app, "replayPauseBtn");
    await waitForText(app, "replayPauseBtn", "Resume");
    // Back to the start with the position bar, then one chunk at a time.
    await app.driver.executeScript(`
      const bar = document.getElementById("replayPosition");
      bar.value = "0";
      bar.dispatchEvent(new Event("change"));`);
    await waitForText(app, "replayCount", `Chunk 0 of ${total}`);
    await click(app, "replayStepBtn");
    await waitForText(app, "replayCount", `Chunk 1 of ${total}`);
    await click(app, "replayStepBtn");
    await waitForText(app, "replayCount", `Chunk 2 of ${total}`);
    await click(app, "replaySpeed0");
    await click(app, "replayPauseBtn");
    await waitForText(app, "replayCount", `Chunk ${total} of ${total}`);
    expect(await text(app, "replayTime")).toMatch(/^(\d+:\d\d\.\d) \/ \1$/);

    await click(app, "connectBtn");
    await waitForLed(app, false);
  });

  it("plays the device's side out to a port with the recorded gaps", async () => {
    await choosePort(app, peer.path);
    await click(app, "connectBtn");
    await waitForLed(app, true);

    const received = recorded.chunks.filter((c) => !c.sent);
    const expected = Buffer.concat(received.map((c) => c.data));
    const span =
      (received[received.length - 1].timeUs - received[0].timeUs) / 1000;
    await waitUntil(app, 'return !!document.getElementById("playBtn")');
    const before = Date.now();
    await click(app, "playBtn");
    const got = await peer.receive(expected.length, 30_000);
    expect(got.equals(expected)).toBe(true);
    // Nothing leaves before its time; the last chunk comes no sooner than the recorded span.
    const lastRead = peer.reads[peer.reads.length - 1].at;
    expect(lastRead - before).toBeGreaterThanOrEqual(Math.floor(span) - 1);
    expect(peer.reads.length).toBeGreaterThan(1);
    await waitForToast(
      app,
      new RegExp(`^Capture sent: ${expected.length} bytes`),
    );
  });
});
