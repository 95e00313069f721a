// Dice, fuse with four lamps, joystick and a two-line character display.

import {
  axisReading,
  DICE_ROLL_MS,
  FUSE_BLOW_MS,
  LCD_MESSAGE_MS,
  LCD_MESSAGES,
} from "./logic";
import { MONO } from "../palette";
import { box, inBox, label, lamp, type Toy } from "./toy";

const PIPS: readonly (readonly [number, number][])[] = [
  [[0, 0]],
  [
    [-1, -1],
    [1, 1],
  ],
  [
    [-1, -1],
    [0, 0],
    [1, 1],
  ],
  [
    [-1, -1],
    [1, -1],
    [-1, 1],
    [1, 1],
  ],
  [
    [-1, -1],
    [1, -1],
    [0, 0],
    [-1, 1],
    [1, 1],
  ],
  [
    [-1, -1],
    [1, -1],
    [-1, 0],
    [1, 0],
    [-1, 1],
    [1, 1],
  ],
];

function die(
  ctx: CanvasRenderingContext2D,
  cx: number,
  face: number,
  tilt: number,
  fg: string,
): void {
  ctx.save();
  ctx.translate(cx, 46);
  ctx.rotate(tilt);
  box(ctx, -22, -22, 44, 44, "#fafafa", "#9a9a9a", 7);
  ctx.fillStyle = fg;
  for (const [px, py] of PIPS[face - 1]) {
    ctx.beginPath();
    ctx.arc(px * 12, py * 12, 4, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.restore();
}

export function diceToy(random: () => number = Math.random): Toy {
  const faces = [3, 5];
  let rolledAt: number | null = null;
  const face = () => 1 + Math.floor(random() * 6);
  return {
    draw(ctx, now, p) {
      const rolling = rolledAt !== null && now - rolledAt < DICE_ROLL_MS;
      if (rolling) faces.splice(0, 2, face(), face());
      else rolledAt = null;
      const tilt = rolling ? (random() - 0.5) * 0.6 : 0;
      die(ctx, 88, faces[0], tilt, "#1b1b1b");
      die(ctx, 152, faces[1], -tilt, "#c92a2a");
      if (!rolling)
        label(ctx, String(faces[0] + faces[1]), 210, 46, p.muted, 12);
    },
    press(_x, _y, now) {
      if (rolledAt === null) rolledAt = now;
    },
  };
}

export function fuseToy(): Toy {
  const on = [false, false, false, false];
  let allOnSince: number | null = null;
  let blown = false;
  return {
    draw(ctx, now, p) {
      if (!blown && on.every(Boolean)) {
        allOnSince ??= now;
        if (now - allOnSince >= FUSE_BLOW_MS) blown = true;
      } else allOnSince = null;
      box(ctx, 18, 34, 40, 20, null, p.line, 8);
      ctx.strokeStyle = blown ? p.danger : p.muted;
      ctx.beginPath();
      ctx.moveTo(22, 44);
      if (blown) {
        ctx.lineTo(34, 40);
        ctx.moveTo(42, 48);
      }
      ctx.lineTo(54, 44);
      ctx.stroke();
      label(
        ctx,
        blown ? "FUSE ✕" : "FUSE",
        38,
        66,
        blown ? p.danger : p.muted,
        8,
      );
      on.forEach((lit, i) => {
        const x = 94 + i * 38;
        lamp(ctx, x, 34, 11, lit && !blown, "#ffd43b", p);
        box(ctx, x - 10, 56, 20, 20, lit ? p.accent : null, p.line, 4);
      });
    },
    press(x, y) {
      if (inBox(x, y, 14, 28, 48, 44)) {
        blown = false;
        on.fill(false);
        return;
      }
      on.forEach((_, i) => {
        if (inBox(x, y, 84 + i * 38, 20, 20, 58)) on[i] = !on[i];
      });
    },
  };
}

export function joystickToy(): Toy {
  const cx = 60;
  const cy = 46;
  const radius = 34;
  let knob: [number, number] = [0, 0];
  let held = false;
  const place = (x: number, y: number) => {
    const dx = x - cx;
    const dy = y - cy;
    const d = Math.hypot(dx, dy);
    const k = d > radius ? radius / d : 1;
    knob = [dx * k, dy * k];
  };
  return {
    draw(ctx, _now, p) {
      ctx.beginPath();
      ctx.arc(cx, cy, radius + 6, 0, 2 * Math.PI);
      ctx.fillStyle = p.dark ? "#2a2a2e" : "#e9e9ee";
      ctx.fill();
      ctx.strokeStyle = p.line;
      ctx.stroke();
      ctx.beginPath();
      ctx.arc(cx + knob[0], cy + knob[1], 13, 0, 2 * Math.PI);
      ctx.fillStyle = p.accent;
      ctx.fill();
      label(
        ctx,
        `X ${axisReading(knob[0], radius)}`,
        130,
        34,
        p.fg,
        12,
        "left",
      );
      label(
        ctx,
        `Y ${axisReading(-knob[1], radius)}`,
        130,
        58,
        p.fg,
        12,
        "left",
      );
    },
    press(x, y) {
      if (Math.hypot(x - cx, y - cy) > radius + 8) return;
      held = true;
      place(x, y);
    },
    move(x, y) {
      if (held) place(x, y);
    },
    release() {
      held = false;
      knob = [0, 0];
    },
  };
}

export function lcdToy(start: number): Toy {
  let origin = start;
  let skip = 0;
  return {
    draw(ctx, now) {
      const at =
        (Math.floor((now - origin) / LCD_MESSAGE_MS) + skip) %
        LCD_MESSAGES.length;
      box(ctx, 16, 10, 208, 72, "#2b3a14", null, 6);
      box(ctx, 24, 20, 192, 52, "#9bbc0f", null, 2);
      ctx.font = `600 11px ${MONO}`;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      ctx.fillStyle = "#1e2a0a";
      LCD_MESSAGES[at].forEach((line, i) => {
        for (let c = 0; c < 16; c++)
          ctx.fillText(line[c] ?? " ", 29 + c * 11.5, 34 + i * 24);
      });
    },
    press(x, y, now) {
      if (!inBox(x, y, 16, 10, 208, 72)) return;
      skip = (skip + 1) % LCD_MESSAGES.length;
      origin = now - ((now - origin) % LCD_MESSAGE_MS);
    },
  };
}
