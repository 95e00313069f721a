import { describe, expect, it } from "vitest";
import { progressText } from "./progressText";

describe("download progress text", () => {
  it.each([
    [{ done: 524_288, total: null }, "512 KiB"],
    [{ done: 1023, total: null }, "0 KiB"],
    [{ done: 999, total: 1000 }, "99%"],
    [{ done: 1000, total: 1000 }, "100%"],
    [{ done: 1500, total: 1000 }, "100%"],
    [{ done: 2048, total: 0 }, "2 KiB"],
  ])("%o -> %s", (progress, text) => {
    expect(progressText(progress)).toBe(text);
  });
  it("is empty before a download", () => expect(progressText(null)).toBe(""));
});
