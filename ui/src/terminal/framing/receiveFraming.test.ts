import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { setLanguage } from "../../i18n/language";
import type { RxEntry } from "../receive/logEntry";
import { receiveRig, type ReceiveRig } from "../receive/testing/receiveRig";
import type { ScriptFramer } from "./scriptFramer";
import { splitPieces } from "./receiveFraming";

const rxTexts = (rig: ReceiveRig) =>
  rig.view.state.receiveBuffer
    .filter((e): e is RxEntry => e.type === "rx")
    .map((e) => e.text);
const sysTexts = (rig: ReceiveRig) =>
  rig.view.state.receiveBuffer
    .filter((e) => e.type === "sys")
    .map((e) => e.text);

describe("receive framing", () => {
  let rig: ReceiveRig;
  beforeAll(() => setLanguage("en"));
  afterEach(() => rig?.dispose());

  it("frames CRLF lines in Tail mode and announces the tail once", () => {
    rig = receiveRig({ frameMode: "protocol" });
    rig.piece("A=1\r\nB=2\r\n");
    rig.piece("C=3\r\n");
    expect(rxTexts(rig)).toEqual(["A=1\r\n", "B=2\r\n", "C=3\r\n"]);
    expect(sysTexts(rig)).toEqual([
      "[System] Frame tail detected: CRLF \\r\\n\n",
    ]);
    expect(rig.controls.detectedTail).toBe("CRLF \\r\\n");
    rig.piece("x".repeat(4100) + "\n");
    expect(sysTexts(rig)).toHaveLength(2);
    expect(sysTexts(rig)[1]).toContain("LF \\n");
    expect(rig.counts()).toMatchObject({ rx: 4116, frames: 4 });
  });

  it("releases a JSON object split across events when the idle timeout ends the burst", () => {
    rig = receiveRig({ frameMode: "protocol", rxProtocol: "json" });
    rig.piece('{"a":');
    rig.piece("1}");
    expect(rxTexts(rig)).toEqual([]);
    rig.end();
    expect(rxTexts(rig)).toEqual(['{"a":1}']);
  });

  it("makes the tail framer's bytes a frame on a flush before open and after close", () => {
    rig = receiveRig({ frameMode: "protocol" });
    rig.piece("no tail yet");
    rig.framing.flushReceiveFraming();
    expect(rxTexts(rig)).toEqual(["no tail yet"]);
  });

  it("runs every data event on as its own entry with automatic framing off", () => {
    rig = receiveRig({ autoFrame: false });
    rig.piece("temp=");
    rig.piece("21.5\n");
    rig.draw();
    const entries = rig.view.state.receiveBuffer as RxEntry[];
    expect(entries.map((e) => [e.text, e.idx, e.breakAfter])).toEqual([
      ["temp=", 1, false],
      ["21.5\n", 2, false],
    ]);
    expect(rig.shown()).toBe("temp=21.5\n");
    expect(rig.counts().frames).toBe(2);
  });

  it("closes the open frame only on its own idle end", () => {
    rig = receiveRig();
    rig.piece("abc", 5);
    rig.end(4);
    expect(rig.view.state.frame.open).toBe(true);
    rig.end(5);
    expect(rig.view.state.frame.open).toBe(false);
    expect((rig.view.state.receiveBuffer[0] as RxEntry).breakAfter).toBe(true);
  });

  it("closes an open frame before complete frames and when a new core frame begins", () => {
    rig = receiveRig();
    rig.piece("open", 5);
    rig.frames("f1;", "f2;");
    rig.piece("next", 20);
    rig.piece("other", 21);
    expect(rxTexts(rig)).toEqual(["open", "f1;", "f2;", "next"]);
    expect(rig.view.state.frame.sourceId).toBe(21);
  });

  it("flushes an open frame when the display or the mode changes", () => {
    rig = receiveRig();
    rig.piece("abc");
    rig.controls.hexDisplay = true;
    rig.framing.applyReceiveSettings();
    expect(rig.view.state.frame.open).toBe(false);
    rig.piece("d");
    rig.end();
    const entries = rig.view.state.receiveBuffer as RxEntry[];
    expect(entries.map((e) => (e.data ? Array.from(e.data) : e.text))).toEqual([
      "abc",
      [0x64],
    ]);
  });

  it("treats Script mode without a running script as idle framing", () => {
    rig = receiveRig({ frameMode: "script" });
    rig.piece("abc");
    rig.end();
    expect(rxTexts(rig)).toEqual(["abc"]);
  });

  it("hands a running script's pieces to it and the rest to the view once it fails", () => {
    const fed: string[] = [];
    let active = true;
    const script: ScriptFramer = {
      get active() {
        return active;
      },
      setCode: () => {},
      restart: () => {},
      renew: () => {},
      // Failing hands the bytes it holds on as frames, as the real framer does.
      feed: (b) => {
        fed.push(new TextDecoder().decode(b));
        active = false;
        rig.view.addFrames([b]);
      },
      flush: () => {},
      finish: () => {},
      reset: () => {},
    };
    rig = receiveRig({ frameMode: "script" }, script);
    rig.frames("one", "two", "three");
    expect(fed).toEqual(["one"]);
    expect(rxTexts(rig)).toEqual(["one", "two", "three"]);
  });
});

describe("configuring the core", () => {
  let rig: ReceiveRig;
  beforeAll(() => setLanguage("en"));
  afterEach(() => rig?.dispose());

  it("sends a rule only when it changes, each with the next generation", () => {
    rig = receiveRig();
    expect(rig.recorded.framing).toHaveLength(1);
    const [first] = rig.recorded.framing;
    expect(first.slice(0, 2)).toEqual([100, { kind: "timeout" }]);
    rig.framing.applyReceiveSettings();
    expect(rig.recorded.framing).toHaveLength(1);
    rig.controls.frameTimeout = "50";
    rig.framing.applyReceiveSettings();
    expect(rig.recorded.framing[1]).toEqual([
      50,
      { kind: "timeout" },
      first[2] + 1,
    ]);
  });

  it("rewrites an out-of-range timeout with the clamped value", () => {
    rig = receiveRig({ frameTimeout: "99999" });
    expect(rig.controls.frameTimeout).toBe("60000");
    expect(rig.recorded.framing[0][0]).toBe(60000);
  });

  it("warns once about an invalid custom rule and keeps the core on the idle rule", () => {
    rig = receiveRig({ frameMode: "custom", frameTail: "" });
    expect(rig.recorded.warnings).toEqual([
      "Invalid custom frame settings, using idle timeout",
    ]);
    expect(rig.recorded.framing.map(([, rule]) => rule)).toEqual([
      { kind: "timeout" },
    ]);
    rig.controls.frameHead = "zz";
    rig.framing.applyReceiveSettings();
    expect(rig.recorded.warnings).toHaveLength(1);
    rig.controls.frameHead = "AA 55";
    rig.framing.applyReceiveSettings();
    rig.controls.frameHead = "";
    rig.framing.applyReceiveSettings();
    expect(rig.recorded.warnings).toHaveLength(2);
    expect(rig.recorded.framing.map(([, rule]) => rule)).toEqual([
      { kind: "timeout" },
      { kind: "delimiter", head: [0xaa, 0x55], tail: [] },
      { kind: "timeout" },
    ]);
  });
});

describe("pieces of a record", () => {
  const b = Uint8Array.of(1, 2, 3, 4, 5);
  it.each([
    [undefined, [[1, 2, 3, 4, 5]]],
    [[], [[1, 2, 3, 4, 5]]],
    [
      [2, 3],
      [
        [1, 2],
        [3, 4, 5],
      ],
    ],
    [
      [2, 1],
      [[1, 2], [3], [4, 5]],
    ],
    [
      [4, 4],
      [[1, 2, 3, 4], [5]],
    ],
  ])("split by %j", (frames, pieces) => {
    expect(splitPieces(b, frames).map((p) => Array.from(p))).toEqual(pieces);
  });
});
