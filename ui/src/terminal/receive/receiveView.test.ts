import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { setLanguage } from "../../i18n/language";
import type { RxEntry } from "./logEntry";
import {
  CATCH_UP_BACKLOG,
  CATCH_UP_STEPS,
  STEP_CHARS,
  STEP_DELAY_MS,
} from "./receiveScreen";
import { receiveRig, type ReceiveRig } from "./testing/receiveRig";

const TS = "[09:05:03.007] ";
const gbk = Uint8Array.of(0xd6, 0xd0, 0xce, 0xc4); // 中文

const bytesOf = (n: number, value: number) =>
  String.fromCharCode(...new Array<number>(n).fill(value));
const stamps = (text: string) => text.replace(/\[[\d:.]+\] /g, "[t] ");

describe("the receive view", () => {
  let rig: ReceiveRig;
  beforeAll(() => setLanguage("en"));
  afterEach(() => rig?.dispose());

  it.each([
    [
      "a frame ending in CR LF gets no extra break",
      false,
      ["OK\r\n", "OK"],
      "OK\r\nOK\n",
    ],
    [
      "hexadecimal display ends every frame's line",
      true,
      ["AB", "C"],
      "41 42 \n43 \n",
    ],
  ])("%s", (_name, hex, frames, shown) => {
    rig = receiveRig({ frameMode: "custom", hexDisplay: hex });
    rig.frames(...frames);
    expect(rig.shown()).toBe("");
    rig.draw();
    expect(rig.shown()).toBe(shown);
    expect(rig.el.querySelectorAll(".rx-block > .rx-line")).toHaveLength(1);
    expect(rig.recorded.streamRows.map(([, t]) => t)).toEqual(frames);
  });

  it("puts the time before every line of a frame with timestamps on", () => {
    rig = receiveRig({ frameMode: "custom", showTimestamp: true });
    rig.frames("a\nb\n");
    rig.draw();
    expect(rig.shown()).toBe(`${TS}a\n${TS}b\n`);
  });

  it("shows a frame arriving in three pieces 250 ms apart as it comes, stamped once", () => {
    rig = receiveRig({ showTimestamp: true });
    rig.piece("abc");
    rig.draw(250);
    expect(stamps(rig.shown())).toBe("[t] abc");
    rig.piece("def");
    rig.draw(250);
    expect(stamps(rig.shown())).toBe("[t] abcdef");
    rig.piece("ghi");
    rig.end();
    rig.draw();
    expect(stamps(rig.shown())).toBe("[t] abcdefghi\n");
    const entries = rig.view.state.receiveBuffer as RxEntry[];
    expect(new Set(entries.map((e) => e.idx))).toEqual(new Set([1]));
    expect(rig.counts().frames).toBe(1);
  });

  it("shows a UTF-8 character split across pieces whole, also after GBK and back", () => {
    rig = receiveRig();
    const zhong = new TextEncoder().encode("中");
    rig.piece(zhong.subarray(0, 1));
    rig.draw(250);
    rig.piece(zhong.subarray(1));
    rig.end();
    rig.piece(gbk);
    rig.end();
    rig.draw();
    expect(rig.shown()).toBe("中\n\ufffd\ufffd\ufffd\ufffd\n");
    expect(rig.view.setEncoding("gbk")).toBe(true);
    expect(rig.shown()).toContain("中文\n");
    expect(rig.view.setEncoding("utf-8")).toBe(true);
    expect(rig.shown()).toBe("中\n\ufffd\ufffd\ufffd\ufffd\n");
  });

  it("keeps the encoding when a value is not supported", () => {
    rig = receiveRig();
    expect(rig.view.setEncoding("no-such-code")).toBe(false);
    expect(rig.recorded.toasts).toEqual([
      "Encoding not supported: no-such-code",
    ]);
    expect(rig.view.state.cachedEncoding).toBe("utf-8");
  });

  it("trims the screen to at most 160000 characters once it holds more than 200000", () => {
    rig = receiveRig({ frameMode: "custom" });
    const line = "x".repeat(999) + "\n";
    for (let i = 0; i < 200; i++) {
      rig.frames(line);
      rig.draw();
    }
    const area = rig.view.area!;
    expect(area.charCount).toBe(200000);
    rig.frames("y".repeat(3999) + "\n");
    rig.draw();
    expect(area.charCount).toBe(160000);
    expect(rig.shown().length).toBe(area.charCount);
    expect(rig.shown().endsWith("y\n")).toBe(true);
    expect(rig.view.state.receiveBuffer).toHaveLength(201);
  });

  it("draws only the newest part of a heavy batch and keeps all of it in the log", () => {
    rig = receiveRig({ frameMode: "custom" });
    const frames = Array.from(
      { length: 10 },
      (_, i) => `${i}`.repeat(999) + "\n",
    );
    rig.frames(...frames);
    rig.draw(50 + STEP_DELAY_MS);
    // The frame that crosses the budget is still drawn, and whole.
    expect(rig.shown()).toBe(frames.slice(5).join(""));
    rig.view.rerenderReceive();
    expect(rig.shown()).toBe(frames.join(""));
  });

  it("lays out a piece far larger than one step in steps, from its start", () => {
    rig = receiveRig();
    const lines = Array.from({ length: 3000 }, (_, i) => `line ${i}\n`).join(
      "",
    );
    rig.piece(lines);
    rig.draw();
    const first = rig.shown();
    expect(first.length).toBeLessThanOrEqual(STEP_CHARS);
    expect(lines.startsWith(first)).toBe(true);
    expect(first.endsWith("\n")).toBe(true);
    rig.draw(STEP_DELAY_MS * Math.ceil(lines.length / 2000));
    expect(rig.shown()).toBe(lines);
    const parts = Array.from(rig.el.querySelectorAll(".rx-line"));
    for (const p of parts)
      expect(p.textContent!.length).toBeLessThanOrEqual(STEP_CHARS);
  });

  it("lays a long piece out newest first, a few steps a turn, and ends with the same text", () => {
    const lines = (from: number) =>
      Array.from({ length: 7000 }, (_, i) => `line ${from + i}\n`).join("");
    const first = lines(0);
    const second = lines(7000);
    expect(first.length).toBeGreaterThan((CATCH_UP_BACKLOG + 2) * STEP_CHARS);
    rig = receiveRig();
    rig.piece(first);
    rig.draw();
    const one = rig.shown();
    expect(one.length).toBeLessThanOrEqual(STEP_CHARS);
    expect(first.endsWith(one)).toBe(true);
    rig.draw(STEP_DELAY_MS);
    const caughtUp = rig.shown();
    expect(caughtUp.length - one.length).toBeGreaterThan(STEP_CHARS);
    expect(caughtUp.length - one.length).toBeLessThanOrEqual(
      CATCH_UP_STEPS * STEP_CHARS,
    );
    expect(first.endsWith(caughtUp)).toBe(true);
    // A newer piece goes below at once; what is left of the older one still goes above it.
    rig.piece(second);
    rig.draw();
    const both = first + second;
    expect(both.includes(rig.shown())).toBe(true);
    rig.draw(STEP_DELAY_MS * 60 + 50);
    rig.end();
    rig.draw(STEP_DELAY_MS * 60 + 50);
    expect(rig.shown()).toBe(both);
  });

  // A packet is never shown without its header, nor with a byte that was not received.
  it.each([
    [
      "a 2000-byte frame in hexadecimal",
      { hexDisplay: true },
      [bytesOf(2000, 0x41)],
      "41 ".repeat(2000) + "\n",
    ],
    [
      "a 6000-character text frame",
      {},
      ["H" + "x".repeat(5998) + "\n"],
      "H" + "x".repeat(5998) + "\n",
    ],
    [
      "a 2000-byte and a 10-byte frame in hexadecimal",
      { hexDisplay: true },
      [bytesOf(2000, 0x41), bytesOf(10, 0x42)],
      "41 ".repeat(2000) + "\n" + "42 ".repeat(10) + "\n",
    ],
    [
      "a 6000-character frame with its timestamp",
      { showTimestamp: true },
      ["y".repeat(6000) + "\n"],
      TS + "y".repeat(6000) + "\n",
    ],
  ])("draws %s whole", (_name, patch, frames, shown) => {
    rig = receiveRig({ frameMode: "custom", ...patch });
    rig.frames(...frames);
    rig.draw();
    expect(shown.startsWith(rig.shown())).toBe(true);
    rig.draw(STEP_DELAY_MS * 4);
    expect(rig.shown()).toBe(shown);
  });

  it("draws what is still being laid out before an echo line", () => {
    rig = receiveRig({ frameMode: "custom", hexDisplay: true });
    rig.frames(bytesOf(3000, 0x43));
    rig.draw();
    rig.view.addTxLine("ping\n");
    expect(rig.shown()).toBe("43 ".repeat(3000) + "\nping");
    rig.draw(STEP_DELAY_MS * 10);
    expect(rig.shown()).toBe("43 ".repeat(3000) + "\nping");
  });

  it("drops the oldest entry when the 5001st arrives, at the end of the task", async () => {
    rig = receiveRig({ frameMode: "custom" });
    rig.frames(...Array.from({ length: 5001 }, (_, i) => `${i}\n`));
    expect(rig.view.state.receiveBuffer).toHaveLength(5001);
    await Promise.resolve();
    const log = rig.view.state.receiveBuffer as RxEntry[];
    expect(log).toHaveLength(5000);
    expect(log[0].text).toBe("1\n");
    expect(rig.recorded.trimmed).toBe(1);
  });

  it("draws system lines on their own line, after what was waiting", () => {
    rig = receiveRig({ frameMode: "custom" });
    rig.frames("partial");
    rig.view.addSysLine("[SYS] Port closed\n");
    rig.view.addTxLine("ping\n");
    const lines = Array.from(rig.el.querySelectorAll(".rx-line"));
    expect(
      lines.map((l) => [
        l.textContent,
        l.getAttribute("data-role"),
        l.classList.contains("rx-line-own"),
      ]),
    ).toEqual([
      ["partial\n", "rx", false],
      ["[SYS] Port closed", "sys", true],
      ["ping", "tx", true],
    ]);
    expect(rig.recorded.filterEntries.map((e) => e.type)).toEqual([
      "rx",
      "sys",
      "tx",
    ]);
  });

  it("clears the area, the log and the other views but not the counters", () => {
    rig = receiveRig();
    rig.piece("hello\n");
    rig.draw(250);
    rig.view.clearReceive();
    expect(rig.shown()).toBe("");
    expect(rig.view.state.receiveBuffer).toHaveLength(0);
    expect(rig.view.state.frame.open).toBe(false);
    expect(rig.recorded.cleared).toEqual(["stream", "filters"]);
    expect(rig.counts().rx).toBe(6);
    rig.piece("again");
    rig.end();
    expect((rig.view.state.receiveBuffer[0] as RxEntry).idx).toBe(1);
  });
});
