import { describe, expect, it } from "vitest";
import { chartColors } from "../colors";
import type { DrawRecord } from "../drawRecord";
import { scissorRect, traceVertices, VERTEX_FLOATS } from "./quads";

function record(
  points: Array<[number, number | null]>,
  visible = true,
  dpr = 1,
): DrawRecord {
  return {
    width: 800,
    height: 400,
    dpr,
    start: 0,
    end: 10,
    min: 0,
    max: 10,
    summary: {
      generation: 0,
      revision: 0,
      protocol: "auto",
      detected: null,
      paused: false,
      channels: [
        {
          name: "CH1",
          color: "#ff0000",
          visible,
          gain: 1,
          offset: 0,
          base: 0,
          end: 11,
          min: 0,
          max: 10,
          mean: 5,
          last: 5,
        },
      ],
    },
    view: {
      generation: 0,
      revision: 0,
      request: 1,
      traces: [{ channel: 0, points }],
      min: 0,
      max: 10,
    },
    cursor: null,
    cursorY: null,
    readoutDecimals: 3,
    majorGridOpacity: 25,
    minorGridOpacity: 14,
    colors: chartColors(() => ""),
    status: "",
  };
}

describe("GPU trace geometry", () => {
  it("makes two triangles per drawn segment, broken at nulls", () => {
    const { count } = traceVertices(
      record([
        [0, 1],
        [1, 2],
        [2, null],
        [3, 4],
        [4, 5],
        [5, 6],
      ]),
    );
    expect(count).toBe(3 * 6);
  });

  it("draws nothing for hidden channels or lone points", () => {
    expect(
      traceVertices(
        record(
          [
            [0, 1],
            [1, 2],
          ],
          false,
        ),
      ).count,
    ).toBe(0);
    expect(
      traceVertices(
        record([
          [0, null],
          [1, 2],
          [2, null],
        ]),
      ).count,
    ).toBe(0);
  });

  it("places a horizontal segment 0.75 px either side in clip space, in the channel's colour", () => {
    const { data } = traceVertices(
      record([
        [0, 5],
        [10, 5],
      ]),
    );
    const vertex = (i: number) =>
      Array.from(data.slice(i * VERTEX_FLOATS, (i + 1) * VERTEX_FLOATS));
    // Plot: left 48, top 4, 746 x 340; value 5 sits at y = 4 + 170 = 174.
    const [x0, y0, r, g, b, a] = vertex(0);
    expect(x0).toBeCloseTo((48 / 800) * 2 - 1);
    expect(y0).toBeCloseTo(1 - ((174 + 0.75) / 400) * 2);
    expect(vertex(1)[1]).toBeCloseTo(1 - ((174 - 0.75) / 400) * 2);
    expect([r, g, b, a]).toEqual([1, 0, 0, 1]);
  });

  it("scissors to the plot in device pixels", () => {
    expect(scissorRect(record([], true, 2), 1600, 800)).toEqual([
      96, 8, 1492, 680,
    ]);
  });
});
