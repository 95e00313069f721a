import { describe, expect, it } from "vitest";
import type { WaveSummary, WaveTrace } from "../core/contract";
import { axisLayout } from "./axisLayout";
import { chartColors } from "./colors";
import { draw2d } from "./draw2d";
import type { DrawRecord } from "./drawRecord";

/** Records what a 2D context is asked to stroke and write; stands in for happy-dom's none. */
function recordingCanvas() {
  const strokes: string[] = [];
  const texts: Array<{ text: string; color: string }> = [];
  const state: Record<string, unknown> = { strokeStyle: "", fillStyle: "" };
  const ctx = new Proxy(state, {
    get(target, key: string) {
      if (key in target) return target[key];
      if (key === "stroke")
        return () => strokes.push(String(target.strokeStyle));
      if (key === "fillText")
        return (text: string) =>
          texts.push({ text, color: String(target.fillStyle) });
      if (key === "measureText")
        return (t: string) => ({ width: t.length * 7 });
      return () => undefined;
    },
    set(target, key: string, value) {
      target[key] = value;
      return true;
    },
  });
  const canvas = {
    width: 0,
    height: 0,
    getContext: () => ctx,
  } as unknown as HTMLCanvasElement;
  return { canvas, strokes, texts };
}

const channel = (name: string, color: string, visible = true) => ({
  name,
  color,
  visible,
  gain: 1,
  offset: 0,
  base: 0,
  end: 500,
  min: 0,
  max: 1,
  mean: 0.5,
  last: 0.25,
});

function record(
  traces: WaveTrace[],
  over: Partial<DrawRecord> = {},
): DrawRecord {
  const summary: WaveSummary = {
    generation: 0,
    revision: 0,
    protocol: "auto",
    detected: null,
    paused: false,
    channels: [
      channel("CH1", "#2784cc"),
      channel("CH2", "#dc5959"),
      channel("off", "#31975c", false),
    ],
  };
  return {
    width: 800,
    height: 400,
    dpr: 1,
    start: 0,
    end: 499,
    min: -1,
    max: 1,
    summary,
    view: { generation: 0, revision: 0, request: 1, traces, min: -1, max: 1 },
    cursor: null,
    cursorY: null,
    readoutDecimals: 3,
    majorGridOpacity: 25,
    minorGridOpacity: 14,
    colors: chartColors(() => ""),
    status: "",
    ...over,
  };
}

const line: WaveTrace = {
  channel: 0,
  points: [
    [0, 0],
    [250, 1],
    [499, -1],
  ],
};

describe("draw2d", () => {
  it("strokes visible traces in their colour and skips hidden or all-null ones", () => {
    const { canvas, strokes } = recordingCanvas();
    draw2d(
      canvas,
      record([
        line,
        {
          channel: 1,
          points: [
            [0, null],
            [1, 0.5],
            [2, null],
          ],
        },
        {
          channel: 2,
          points: [
            [0, 0],
            [1, 1],
          ],
        },
      ]),
    );
    expect(strokes).toContain("#2784cc");
    expect(strokes).not.toContain("#dc5959");
    expect(strokes).not.toContain("#31975c");
    expect([canvas.width, canvas.height]).toEqual([800, 400]);
  });

  it("leaves the traces to the GPU drawer but still draws grid, labels and cursor", () => {
    const { canvas, strokes, texts } = recordingCanvas();
    const r = record([line], {
      cursor: { sample: 100, values: [0.5] },
      cursorY: 100,
    });
    const readout = draw2d(canvas, r, false);
    expect(strokes).not.toContain("#2784cc");
    expect(strokes).toContain("#3794ff");
    expect(texts.map((t) => t.text)).toContain("100");
    expect(texts.map((t) => t.text)).toContain("250");
    expect(readout?.text).toBe((1 - (96 / 340) * 2).toFixed(3));
  });

  it("adds the legend and the status badge only in export mode", () => {
    const live = recordingCanvas();
    draw2d(live.canvas, record([line], { status: "● LIVE" }));
    expect(live.texts.map((t) => t.text)).not.toContain("CH1: 0.250");

    const exported = recordingCanvas();
    const readout = draw2d(
      exported.canvas,
      record([line], {
        status: "● LIVE",
        cursor: { sample: 3, values: [7, null, 1] },
      }),
      true,
      true,
    );
    expect(exported.texts).toContainEqual({ text: "CH1: 7", color: "#2784cc" });
    expect(exported.texts).toContainEqual({ text: "CH2: -", color: "#dc5959" });
    expect(exported.texts.map((t) => t.text)).not.toContain("off: 1");
    expect(exported.texts).toContainEqual({ text: "● LIVE", color: "#3794ff" });
    expect(readout).toBeNull();
  });
});

describe("label collisions", () => {
  const measure = (t: string) => t.length * 7;
  it("drops the sample label under the cursor's badge and the value label beside the read-out", () => {
    const r = record([], {
      cursor: { sample: 250, values: [] },
      cursorY: 4 + 170,
    });
    const l = axisLayout(r, false, measure);
    expect(l.majorX.find((t) => t.label === "250")?.labelX).toBeNull();
    expect(l.majorX.find((t) => t.label === "100")?.labelX).not.toBeNull();
    expect(l.majorY.find((t) => t.label === "0.00")?.labelY).toBeNull();
    expect(l.majorY.find((t) => t.zero)).toBeDefined();
  });

  it("keeps edge labels inside the canvas and no label above y = 7", () => {
    const l = axisLayout(record([], { end: 500 }), false, measure);
    const last = l.majorX[l.majorX.length - 1];
    expect([last.label, last.x, last.labelX]).toEqual([
      "500",
      794,
      800 - 8 - measure("500") / 2,
    ]);
    expect(
      Math.min(...l.majorY.map((t) => t.labelY ?? 99)),
    ).toBeGreaterThanOrEqual(7);
  });
});
