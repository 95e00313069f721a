import { describe, expect, it } from "vitest";
import { OpenFrame, type FlushContext } from "./openFrame";

const enc = (text: string) => new TextEncoder().encode(text);

function context(patch: Partial<FlushContext> = {}): FlushContext {
  const decoder = new TextDecoder("utf-8");
  return {
    now: 0,
    ts: "00:00:00.000",
    hex: false,
    autoFrame: true,
    idx: 1,
    decode: (b, stream) => decoder.decode(b, { stream }),
    ...patch,
  };
}

describe("the open frame", () => {
  it("shows three pieces as they come, sharing the frame's index", () => {
    const frame = new OpenFrame();
    const ctx = context();
    const shown: Array<[string, boolean, number]> = [];
    for (const [at, piece] of [
      [0, "abc"],
      [250, "def"],
      [500, "ghi"],
    ] as const) {
      expect(frame.append(enc(piece), 7, at)).toBe(false);
      expect(frame.dueForTick(at + 199)).toBe(at > 0);
      const out = frame.flush(false, { ...ctx, now: at + 200 })!;
      shown.push([out.entry!.text, out.entry!.continuation, out.entry!.idx]);
    }
    const last = frame.flush(true, { ...ctx, now: 900 })!;
    expect(shown).toEqual([
      ["abc", false, 1],
      ["def", true, 1],
      ["ghi", true, 1],
    ]);
    expect(last.entry).toMatchObject({ text: "", breakAfter: true, idx: 1 });
    expect(last.shown).toBe(true);
    expect(Array.from(last.streamRow!)).toEqual(Array.from(enc("abcdefghi")));
    expect([frame.open, frame.hasOutput, frame.sourceId]).toEqual([
      false,
      false,
      null,
    ]);
  });

  it("asks for a flush at once when 8192 bytes are open", () => {
    const frame = new OpenFrame();
    expect(frame.append(new Uint8Array(8191), 1, 0)).toBe(false);
    expect(frame.append(new Uint8Array(1), 1, 0)).toBe(true);
  });

  it("keeps a split character's first bytes until the rest arrives", () => {
    const frame = new OpenFrame();
    const ctx = context();
    const zhong = enc("中");
    frame.append(zhong.subarray(0, 2), 1, 0);
    const first = frame.flush(false, ctx)!;
    expect(first.entry).toBeNull();
    expect(Array.from(frame.pendingRaw!)).toEqual(
      Array.from(zhong.subarray(0, 2)),
    );
    frame.append(zhong.subarray(2), 1, 0);
    const second = frame.flush(true, ctx)!;
    expect(second.entry).toMatchObject({ text: "中", continuation: false });
    expect(Array.from(second.entry!.raw!)).toEqual(Array.from(zhong));
  });

  it.each([
    ["text ending in CR LF", enc("OK\r\n"), {}, false],
    ["text without an end", enc("OK"), {}, true],
    ["automatic framing off", enc("OK"), { autoFrame: false }, false],
    ["hexadecimal display", enc("OK\n"), { hex: true }, true],
  ])("breaks after %s: %s", (_name, bytes, patch, breakAfter) => {
    const frame = new OpenFrame();
    frame.append(bytes, 1, 0);
    expect(frame.flush(true, context(patch))!.entry!.breakAfter).toBe(
      breakAfter,
    );
  });

  it("logs a frame that decoded to nothing, to keep its bytes", () => {
    const frame = new OpenFrame();
    frame.append(Uint8Array.of(0xe4), 1, 0);
    const out = frame.flush(
      true,
      context({ autoFrame: false, decode: () => "" }),
    )!;
    expect(out.shown).toBe(false);
    expect(Array.from(out.entry!.raw!)).toEqual([0xe4]);
  });

  it("does nothing without an open frame, and hands the stream a row every 64 KiB", () => {
    const frame = new OpenFrame();
    expect(frame.flush(true, context())).toBeNull();
    frame.append(new Uint8Array(40000), 1, 0);
    expect(frame.flush(false, context())!.streamRow).toBeNull();
    frame.append(new Uint8Array(30000), 1, 0);
    expect(frame.flush(false, context())!.streamRow!.length).toBe(70000);
  });

  it("gives every byte once and in order, however the pieces come, and keeps what it gave unchanged", () => {
    // A small generator with a fixed seed, so a failure repeats.
    let seed = 22;
    const random = () => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed / 0x80000000;
    };
    const alphabet = enc("ab\r\n中é");
    for (let round = 0; round < 40; round++) {
      const frame = new OpenFrame();
      const ctx = context({ hex: round % 5 === 4 });
      const sent: Uint8Array[] = [];
      const handed: Array<[Uint8Array, Uint8Array]> = [];
      const raws: Uint8Array[] = [];
      const rows: Uint8Array[] = [];
      let text = "";
      const keep = (bytes: Uint8Array, into: Uint8Array[]) => {
        handed.push([bytes, bytes.slice()]);
        into.push(bytes);
      };
      for (let piece = 0; piece < 30; piece++) {
        const size = [1, 3, 700, 9000, 70000][Math.floor(random() * 5)];
        const bytes = new Uint8Array(size);
        for (let i = 0; i < size; i++)
          bytes[i] = alphabet[Math.floor(random() * alphabet.length)];
        sent.push(bytes);
        const due = frame.append(bytes, 1, 0);
        const final = piece === 29;
        if (!due && !final && random() < 0.5) continue;
        const out = frame.flush(final, ctx)!;
        if (out.streamRow) keep(out.streamRow, rows);
        if (out.entry) {
          keep(out.entry.raw ?? out.entry.data!, raws);
          text += out.entry.text;
        }
      }
      const all = Buffer.concat(sent);
      expect(Buffer.concat(raws).equals(all)).toBe(true);
      expect(Buffer.concat(rows).equals(all)).toBe(true);
      if (!ctx.hex) expect(text === new TextDecoder().decode(all)).toBe(true);
      for (const [bytes, copy] of handed)
        expect(Buffer.from(bytes).equals(copy)).toBe(true);
    }
  });

  it("hands a piece that is shown alone on without copying it", () => {
    const frame = new OpenFrame();
    const piece = enc("x".repeat(70000));
    expect(frame.append(piece, 1, 0)).toBe(true);
    const out = frame.flush(false, context())!;
    expect(out.entry!.raw).toBe(piece);
    expect(out.streamRow).toBe(piece);
  });
});
