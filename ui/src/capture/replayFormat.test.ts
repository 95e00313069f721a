import { describe, expect, it } from "vitest";
import {
  formatElapsed,
  formatSize,
  isReplayPath,
  replayPath,
  replayProgress,
} from "./replayFormat";

describe("replay texts", () => {
  it.each([
    [0, "0:00.0"],
    [99_999, "0:00.0"],
    [100_000, "0:00.1"],
    [61_250_000, "1:01.2"],
    [3_600_000_000, "60:00.0"],
    [-5, "0:00.0"],
  ])("elapsed %d us reads %s", (us, text) => {
    expect(formatElapsed(us)).toBe(text);
  });

  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1536, "1.5 KB"],
    [5 * 1024 * 1024, "5.0 MB"],
  ])("size %d reads %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });

  it.each([
    [0, 10, 0],
    [5, 10, 0.5],
    [12, 10, 1],
    [0, 0, 1],
  ])("progress %d of %d is %d", (index, total, share) => {
    expect(replayProgress(index, total)).toBe(share);
  });

  it("marks replay paths only", () => {
    expect(isReplayPath(replayPath("capture-1.pcapng"))).toBe(true);
    expect(isReplayPath("/dev/ttyUSB0")).toBe(false);
    expect(isReplayPath("TCP-C:127.0.0.1:8080")).toBe(false);
  });
});
