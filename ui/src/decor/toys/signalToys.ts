// Morse key, piano, 74HC595 shift register and traffic light.

import {
  morseLetter,
  morseSymbol,
  noteHz,
  NOTE_MS,
  shiftIn,
  trafficLight,
} from "./logic";
import { playSquare } from "./tone";
import { box, inBox, label, lamp, type Toy } from "./toy";

const LETTER_GAP_MS = 700;

export function morseToy(): Toy {
  let downAt: number | null = null;
  let code = "";
  let lastUp = 0;
  let text = "";
  return {
    draw(ctx, now, p) {
      if (code && downAt === null && now - lastUp > LETTER_GAP_MS) {
        text = (text + morseLetter(code)).slice(-12);
        code = "";
      }
      box(ctx, 20, 40, 70, 14, "#7b4a2a", null, 3);
      box(ctx, 30, downAt === null ? 26 : 32, 54, 10, p.muted, null, 3);
      lamp(ctx, 104, 33, 6, downAt !== null, "#f2d22e", p);
      label(ctx, code || " ", 170, 24, p.accent, 14);
      label(ctx, text || "...", 170, 54, p.fg, 12);
      label(ctx, "< 220 ms = ·", 170, 78, p.muted, 8);
    },
    press(x, y, now) {
      if (inBox(x, y, 14, 16, 100, 44)) downAt = now;
    },
    release(_x, _y, now) {
      if (downAt === null) return;
      code = (code + morseSymbol(now - downAt)).slice(0, 6);
      downAt = null;
      lastUp = now;
    },
  };
}

const WHITE = [0, 2, 4, 5, 7, 9, 11, 12];
const BLACK: [number, number][] = [
  [1, 0],
  [3, 1],
  [6, 3],
  [8, 4],
  [10, 5],
];

export function pianoToy(): Toy {
  const keyW = 24;
  const x0 = 24;
  const down = new Map<number, number>();
  function hit(x: number, y: number): number | null {
    for (const [semi, after] of BLACK) {
      const bx = x0 + (after + 1) * keyW - 7;
      if (inBox(x, y, bx, 10, 14, 44)) return semi;
    }
    if (!inBox(x, y, x0, 10, keyW * 8, 72)) return null;
    return WHITE[Math.min(7, Math.floor((x - x0) / keyW))];
  }
  return {
    draw(ctx, now, p) {
      for (const [semi, at] of down) if (now - at > NOTE_MS) down.delete(semi);
      WHITE.forEach((semi, i) =>
        box(
          ctx,
          x0 + i * keyW,
          10,
          keyW - 1,
          72,
          down.has(semi) ? p.accent : "#fafafa",
          p.line,
          2,
        ),
      );
      for (const [semi, after] of BLACK)
        box(
          ctx,
          x0 + (after + 1) * keyW - 7,
          10,
          14,
          44,
          down.has(semi) ? p.accent : "#222",
          null,
          2,
        );
    },
    press(x, y, now) {
      const semi = hit(x, y);
      if (semi === null) return;
      down.set(semi, now);
      playSquare(noteHz(semi), NOTE_MS);
    },
  };
}

export function shiftToy(): Toy {
  let data = true;
  let register = 0;
  let latched = 0;
  const buttons = [
    ["DS", 20],
    ["SHCP", 68],
    ["STCP", 116],
  ] as const;
  return {
    draw(ctx, _now, p) {
      box(ctx, 20, 8, 200, 26, "#1f1f22", null, 3);
      label(ctx, "74HC595", 120, 21, "#e6e6e6", 10);
      for (let i = 0; i < 8; i++)
        lamp(
          ctx,
          34 + i * 25,
          48,
          6,
          ((latched >> (7 - i)) & 1) === 1,
          "#ff4d3d",
          p,
        );
      buttons.forEach(([, x], i) =>
        box(ctx, x, 62, 44, 22, i === 0 && data ? p.accent : null, p.line, 4),
      );
      buttons.forEach(([name, x], i) =>
        label(
          ctx,
          i === 0 ? `DS ${data ? 1 : 0}` : name,
          x + 22,
          73,
          i === 0 && data ? p.accentFg : p.fg,
          9,
        ),
      );
      label(ctx, register.toString(2).padStart(8, "0"), 200, 73, p.muted, 8);
    },
    press(x, y) {
      const at = buttons.findIndex(([, bx]) => inBox(x, y, bx, 62, 44, 22));
      if (at === 0) data = !data;
      else if (at === 1) register = shiftIn(register, data);
      else if (at === 2) latched = register;
    },
  };
}

export function trafficToy(start: number): Toy {
  let origin = start;
  return {
    draw(ctx, now, p) {
      const light = trafficLight(now - origin);
      box(ctx, 96, 4, 48, 84, "#1f1f22", null, 8);
      lamp(
        ctx,
        120,
        20,
        10,
        light === "red" || light === "redAmber",
        "#e03131",
        p,
      );
      lamp(
        ctx,
        120,
        46,
        10,
        light === "amber" || light === "redAmber",
        "#f08c00",
        p,
      );
      lamp(ctx, 120, 72, 10, light === "green", "#2f9e44", p);
      const left = 7 - Math.floor(((now - origin) % 7000) / 1000);
      label(ctx, `${left}s`, 170, 46, p.muted, 10);
    },
    press(x, y, now) {
      if (inBox(x, y, 96, 4, 48, 84)) origin = now;
    },
  };
}
