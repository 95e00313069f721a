import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App, lineConfig } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

const config = lineConfig(921600);

type Summary = {
  protocol: string;
  detected: string | null;
  channels: { name: string; end: number }[];
};

describe("waveform data from a device through the core", () => {
  let app: App;
  let sim: Simulator;
  const saves = mkdtempSync(join(tmpdir(), "quillon-wave-"));

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream justfloat --channels 3 --rate 1000",
      { env: { QUILLON_AUTOMATION_SAVE_DIR: saves } },
    ));
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("decodes a JustFloat stream into channels and tells the page", async () => {
    const changed = app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      const stop = window.__quillon.listen("wave:changed", (payload) => { stop(); done(String(payload)); });`);
    expect(
      (await app.invoke("serial_open", { path: sim.endpoint, config })).ok,
    ).toBe(true);
    expect(await changed).toBe("null");

    // Frames keep arriving; wait in the page until a few hundred are stored.
    const summary = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      const check = () => window.__quillon.invoke("wave_summary").then((r) => {
        if (r.ok && r.value.channels.length === 3 && r.value.channels[0].end >= 200) done(JSON.stringify(r.value));
        else { const stop = window.__quillon.listen("wave:changed", () => { stop(); check(); }); }
      });
      check();`);
    const s = JSON.parse(summary) as Summary;
    expect(s.protocol).toBe("auto");
    expect(s.detected).toBe("justfloat");
    expect(s.channels).toHaveLength(3);
  });

  it("answers hundreds of large view replies while data streams in", async () => {
    // Replies built in a foreign script context once corrupted the page's heap within seconds.
    const result = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const q = window.__quillon;
        let points = 0;
        for (let i = 0; i < 600; i++) {
          const v = await q.invoke("wave_view", { start: 0, end: 1e6, width: 2400, request: i });
          if (!v.ok || v.value.request !== i) return done("bad reply " + JSON.stringify(v).slice(0, 200));
          points += v.value.traces.reduce((n, t) => n + t.points.length, 0);
        }
        done("ok " + points);
      })();`);
    expect(result).toMatch(/^ok \d+$/);
    expect((await app.invoke("app_version")).ok).toBe(true);
  });

  it("exports the store as CSV through the save routine", async () => {
    expect((await app.invoke("wave_pause", { paused: true })).ok).toBe(true);
    const summary = (await app.invoke("wave_summary")) as {
      ok: true;
      value: Summary;
    };
    const rows = summary.value.channels[0].end;
    expect(
      await app.invoke("wave_export_csv", { filename: "wave_1.csv" }),
    ).toEqual({ ok: true, value: true });
    const text = readFileSync(join(saves, "wave_1.csv"), "utf8");
    expect(text.charCodeAt(0)).toBe(0xfeff);
    const lines = text.slice(1).trimEnd().split(/\r?\n/);
    expect(lines[0].split(",")).toHaveLength(4);
    expect(lines.length - 1).toBeGreaterThanOrEqual(rows);
  });

  it("refuses an unknown protocol and a bad viewport with their codes", async () => {
    expect(await app.invoke("wave_protocol", { mode: "csv" })).toEqual({
      ok: false,
      error: { code: "error.wave.protocol", params: { detail: "csv" } },
    });
    const view = await app.invoke("wave_view", {
      start: 10,
      end: 5,
      width: 100,
      request: 1,
    });
    expect(view.ok).toBe(false);
    expect((view as { error: { code: string } }).error.code).toBe(
      "error.wave.viewport",
    );
    expect((await app.invoke("serial_close")).ok).toBe(true);
  });
});
