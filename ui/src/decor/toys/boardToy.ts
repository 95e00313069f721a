// The commemorative theme's board: a little trophy and a scoreboard that lights up when tapped.

import { box, label, type Toy } from "./toy";

const FLASH_MS = 900;

function cup(ctx: CanvasRenderingContext2D, x: number, gold: string): void {
  ctx.fillStyle = gold;
  ctx.beginPath();
  ctx.moveTo(x - 16, 14);
  ctx.lineTo(x + 16, 14);
  ctx.quadraticCurveTo(x + 16, 46, x, 50);
  ctx.quadraticCurveTo(x - 16, 46, x - 16, 14);
  ctx.fill();
  ctx.strokeStyle = gold;
  ctx.lineWidth = 3;
  ctx.beginPath();
  ctx.arc(x - 16, 26, 7, Math.PI / 2, (3 * Math.PI) / 2);
  ctx.arc(x + 16, 26, 7, -Math.PI / 2, Math.PI / 2);
  ctx.stroke();
  ctx.lineWidth = 1;
  ctx.fillRect(x - 3, 50, 6, 14);
  box(ctx, x - 14, 64, 28, 8, gold, null, 2);
}

export function boardToy(): Toy {
  let tappedAt = -Infinity;
  return {
    draw(ctx, now, p) {
      const flash = Math.max(0, 1 - (now - tappedAt) / FLASH_MS);
      box(ctx, 6, 4, 228, 84, p.dark ? "#0b1422" : "#eef4fa", p.accent, 8);
      cup(ctx, 44, "#e0b43c");
      label(ctx, "JUBILEE 2026", 146, 28, p.accent, 13);
      label(ctx, "CHAMPIONS", 146, 50, p.fg, 12);
      for (let i = 0; i < 5; i++) {
        const lit = flash > 0 && (i + Math.floor(now / 90)) % 2 === 0;
        ctx.fillStyle = lit ? "#e0b43c" : p.line;
        ctx.beginPath();
        ctx.arc(106 + i * 20, 72, 3, 0, 2 * Math.PI);
        ctx.fill();
      }
    },
    press(_x, _y, now) {
      tappedAt = now;
    },
  };
}
