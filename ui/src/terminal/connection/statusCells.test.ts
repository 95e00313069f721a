import { describe, expect, it } from "vitest";
import { statusCells, type StatusFacts } from "./statusCells";

const tr = (key: string) =>
  ({ "sb.connected": "Connected", "sb.disconnected": "Disconnected" })[key] ??
  key;

const idle: StatusFacts = {
  connected: false,
  label: "",
  openedPath: "",
  openedBaud: 0,
  selection: "/dev/ttyUSB0",
  path: "/dev/ttyUSB0",
  baudText: "115200",
};

describe("status bar connection cells", () => {
  it.each([
    [
      "disconnected, serial",
      idle,
      ["Disconnected", "/dev/ttyUSB0", "115200 bps"],
    ],
    [
      "disconnected, nothing chosen",
      { ...idle, selection: "", path: "", baudText: " " },
      ["Disconnected", "—", "—"],
    ],
    [
      "disconnected, a manual rate that is no number",
      { ...idle, baudText: "abc" },
      ["Disconnected", "/dev/ttyUSB0", "—"],
    ],
    [
      "disconnected, a manual rate of 0",
      { ...idle, baudText: "0" },
      ["Disconnected", "/dev/ttyUSB0", "—"],
    ],
    [
      "disconnected, a typed device path",
      { ...idle, selection: "PATH", path: "/dev/pts/7" },
      ["Disconnected", "/dev/pts/7", "115200 bps"],
    ],
    [
      "disconnected, no device path typed yet",
      { ...idle, selection: "PATH", path: "" },
      ["Disconnected", "—", "115200 bps"],
    ],
    [
      "disconnected, network mode",
      { ...idle, selection: "TCP-C", path: "TCP-C:h:1" },
      ["Disconnected", "TCP-C", "—"],
    ],
    [
      "disconnected, incomplete network fields",
      { ...idle, selection: "UDP", path: "" },
      ["Disconnected", "UDP", "—"],
    ],
    [
      "connected with a label",
      {
        ...idle,
        connected: true,
        label: "CH340",
        openedPath: "/dev/ttyUSB1",
        openedBaud: 9600,
      },
      ["Connected — CH340", "/dev/ttyUSB1", "9600 bps"],
    ],
    [
      "connected over the network",
      {
        ...idle,
        connected: true,
        openedPath: "TCP-C:127.0.0.1:8080",
        openedBaud: 115200,
      },
      ["Connected", "TCP-C:127.0.0.1:8080", "—"],
    ],
    [
      "replaying a capture",
      {
        ...idle,
        connected: true,
        openedPath: "CAPTURE:capture-1.pcapng",
        openedBaud: 115200,
      },
      ["Connected", "CAPTURE:capture-1.pcapng", "—"],
    ],
  ])("%s", (_name, facts, [connState, port, baud]) => {
    expect(statusCells(facts, tr)).toEqual({ connState, port, baud });
  });
});
