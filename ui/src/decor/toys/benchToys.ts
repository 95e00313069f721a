// Resistor, DIP switches, seven-segment digits, logic gate and RGB LED.

import {
  BAND_COLORS,
  formatOhms,
  gateOutput,
  GATES,
  resistorOhms,
  SEGMENTS,
} from "./logic";
import { box, inBox, label, lamp, type Toy } from "./toy";

export function resistorToy(): Toy {
  const bands = [4, 7, 2];
  const bandX = [84, 104, 124];
  return {
    draw(ctx, _now, p) {
      ctx.strokeStyle = p.muted;
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.moveTo(30, 34);
      ctx.lineTo(210, 34);
      ctx.stroke();
      ctx.lineWidth = 1;
      box(ctx, 70, 20, 100, 28, "#d9bf8c", p.line, 10);
      bands.forEach((b, i) =>
        box(ctx, bandX[i], 20, 8, 28, BAND_COLORS[b], null, 0),
      );
      box(ctx, 150, 20, 8, 28, "#c9a227", null, 0);
      label(
        ctx,
        `${formatOhms(resistorOhms(bands[0], bands[1], bands[2]))}  ±5%`,
        120,
        70,
        p.fg,
        12,
      );
    },
    press(x, y) {
      const at = bandX.findIndex((bx) => inBox(x, y, bx - 4, 14, 16, 40));
      if (at >= 0) bands[at] = (bands[at] + 1) % (at === 2 ? 7 : 10);
    },
  };
}

export function dipToy(): Toy {
  let byte = 0xa5;
  const left = 36;
  return {
    draw(ctx, _now, p) {
      box(ctx, left - 8, 12, 184, 44, "#c8322f", null, 3);
      for (let i = 0; i < 8; i++) {
        const on = (byte >> (7 - i)) & 1;
        const x = left + i * 22;
        box(ctx, x, 18, 14, 32, "#f2f2f2", null, 2);
        box(ctx, x + 2, on ? 20 : 34, 10, 14, "#3a3a3a", null, 1);
        label(ctx, String(8 - i), x + 7, 62, p.muted, 8);
      }
      const hex = byte.toString(16).toUpperCase().padStart(2, "0");
      label(ctx, `0x${hex}   ${byte}`, 120, 80, p.fg, 12);
    },
    press(x, y) {
      if (!inBox(x, y, left - 4, 14, 176, 40)) return;
      const i = Math.min(7, Math.max(0, Math.floor((x - left + 4) / 22)));
      byte ^= 1 << (7 - i);
    },
  };
}

function digit(
  ctx: CanvasRenderingContext2D,
  x: number,
  value: number,
  on: string,
  off: string,
): void {
  const lit = SEGMENTS[value];
  const seg: Record<string, [number, number, number, number]> = {
    a: [4, 0, 22, 4],
    b: [26, 4, 4, 26],
    c: [26, 34, 4, 26],
    d: [4, 60, 22, 4],
    e: [0, 34, 4, 26],
    f: [0, 4, 4, 26],
    g: [4, 30, 22, 4],
  };
  for (const [name, [sx, sy, w, h]] of Object.entries(seg)) {
    ctx.fillStyle = lit.includes(name) ? on : off;
    ctx.fillRect(x + sx, 12 + sy, w, h);
  }
}

export function segmentsToy(): Toy {
  const digits = [0xc, 0x0, 0xd, 0xe];
  const x0 = 48;
  return {
    draw(ctx) {
      box(ctx, 36, 4, 168, 84, "#141414", null, 6);
      const off = "#2c1b1b";
      digits.forEach((d, i) => digit(ctx, x0 + i * 38, d, "#ff4d3d", off));
    },
    press(x, y) {
      if (!inBox(x, y, 36, 4, 168, 84)) return;
      const i = Math.min(3, Math.max(0, Math.floor((x - x0 + 4) / 38)));
      digits[i] = (digits[i] + 1) % 16;
    },
  };
}

export function gateToy(): Toy {
  let kind = 0;
  let a = true;
  let b = false;
  return {
    draw(ctx, _now, p) {
      const out = gateOutput(GATES[kind], a, b);
      ctx.strokeStyle = p.muted;
      ctx.beginPath();
      ctx.moveTo(44, 30);
      ctx.lineTo(92, 30);
      ctx.moveTo(44, 62);
      ctx.lineTo(92, 62);
      ctx.moveTo(148, 46);
      ctx.lineTo(186, 46);
      ctx.stroke();
      box(ctx, 92, 18, 56, 56, null, p.fg, 14);
      label(ctx, GATES[kind], 120, 46, p.fg, 11);
      lamp(ctx, 34, 30, 8, a, p.accent, p);
      lamp(ctx, 34, 62, 8, b, p.accent, p);
      lamp(ctx, 198, 46, 10, out, "#2f9e44", p);
      label(ctx, out ? "1" : "0", 198, 70, p.muted, 9);
    },
    press(x, y) {
      if (inBox(x, y, 22, 18, 24, 24)) a = !a;
      else if (inBox(x, y, 22, 50, 24, 24)) b = !b;
      else if (inBox(x, y, 92, 18, 56, 56)) kind = (kind + 1) % GATES.length;
    },
  };
}

export function rgbToy(): Toy {
  const level = [255, 96, 32];
  const names = ["R", "G", "B"];
  const tints = ["#e03131", "#2f9e44", "#1971c2"];
  let dragging = -1;
  const set = (i: number, x: number) =>
    (level[i] = Math.round(Math.max(0, Math.min(1, (x - 96) / 120)) * 255));
  return {
    draw(ctx, _now, p) {
      const [r, g, bl] = level;
      ctx.beginPath();
      ctx.arc(48, 46, 22, 0, 2 * Math.PI);
      ctx.fillStyle = `rgb(${r}, ${g}, ${bl})`;
      ctx.fill();
      ctx.strokeStyle = p.line;
      ctx.stroke();
      level.forEach((v, i) => {
        const y = 18 + i * 26;
        label(ctx, names[i], 86, y + 4, p.fg, 10);
        box(ctx, 96, y, 120, 8, null, p.line, 4);
        box(ctx, 96, y, (v / 255) * 120, 8, tints[i], null, 4);
        label(ctx, String(v), 228, y + 4, p.muted, 8);
      });
    },
    press(x, y) {
      const i = Math.floor((y - 12) / 26);
      if (i >= 0 && i < 3 && x >= 90) {
        dragging = i;
        set(i, x);
      }
    },
    move(x) {
      if (dragging >= 0) set(dragging, x);
    },
    release() {
      dragging = -1;
    },
  };
}
