import { describe, expect, it } from "vitest";
import { decodeWirePayload } from "./wirePayload";

describe("wire payloads", () => {
  it("turns the base64 bytes of data chunks into byte values and keeps the rest", () => {
    const wire = [
      {
        data: "AQID",
        frameId: 4,
        frameEnd: false,
        frames: [1, 2],
        generation: 5,
        idle: false,
      },
      {
        data: "",
        frameId: 4,
        frameEnd: true,
        frames: [],
        generation: 5,
        idle: true,
      },
    ];
    const seen = decodeWirePayload("serial:data", wire) as Array<{
      data: Uint8Array;
    }>;
    expect(seen.map((c) => ({ ...c, data: Array.from(c.data) }))).toEqual([
      { ...wire[0], data: [1, 2, 3] },
      { ...wire[1], data: [] },
    ]);
  });

  it("passes other events and byte arrays through", () => {
    const error = { code: "error.serial.io", params: { detail: "x" } };
    expect(decodeWirePayload("serial:error", error)).toBe(error);
    const plain = [{ data: [7], frameId: 1, frameEnd: false }];
    expect(decodeWirePayload("serial:data", plain)).toEqual(plain);
  });
});
