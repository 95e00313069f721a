// What only an exported image carries: the overview band, the legend and the status badge.

import { BADGE_FONT, LABEL_FONT } from "./axisLayout";
import type { DrawRecord } from "./drawRecord";
import { formatValue } from "./format";
import type { Rect } from "./geometry";
import { retainedExtent, windowBox } from "./overviewMath";

type Ctx = CanvasRenderingContext2D;

export function roundedRect(
  ctx: Ctx,
  x: number,
  y: number,
  w: number,
  h: number,
  radius: number,
): void {
  const rr = Math.min(radius, w / 2, h / 2);
  ctx.beginPath();
  ctx.moveTo(x + rr, y);
  ctx.arcTo(x + w, y, x + w, y + h, rr);
  ctx.arcTo(x + w, y + h, x, y + h, rr);
  ctx.arcTo(x, y + h, x, y, rr);
  ctx.arcTo(x, y, x + w, y, rr);
  ctx.closePath();
}

function drawBand(ctx: Ctx, r: DrawRecord, plot: Rect): void {
  const top = r.height - 28;
  const extent = retainedExtent(r.summary.channels);
  const box = windowBox({ start: r.start, span: r.end - r.start + 1 }, extent);
  ctx.strokeStyle = r.colors.grid;
  ctx.strokeRect(plot.left + 0.5, top + 0.5, plot.width - 1, 21);
  const x = plot.left + box.left * plot.width;
  const w = Math.max(2, box.width * plot.width);
  ctx.fillStyle = r.colors.accent;
  ctx.globalAlpha = 0.12;
  ctx.fillRect(x, top, w, 22);
  ctx.globalAlpha = 1;
  ctx.strokeStyle = r.colors.accent;
  ctx.strokeRect(x + 0.5, top + 0.5, w - 1, 21);
}

function drawLegend(ctx: Ctx, r: DrawRecord, plot: Rect): void {
  ctx.font = LABEL_FONT;
  ctx.textAlign = "left";
  ctx.textBaseline = "middle";
  let y = plot.top + 16;
  r.summary.channels.forEach((c, index) => {
    if (!c.visible) return;
    const value = r.cursor
      ? (r.cursor.values[index] ?? null)
      : c.last === null
        ? null
        : c.last * c.gain + c.offset;
    ctx.fillStyle = c.color;
    ctx.fillText(
      `${c.name}: ${formatValue(value, r.readoutDecimals)}`,
      plot.left + 8,
      y,
    );
    y += 16;
  });
}

function drawStatus(ctx: Ctx, r: DrawRecord, plot: Rect): void {
  ctx.font = BADGE_FONT;
  const w = ctx.measureText(r.status).width + 16;
  const x = plot.left + plot.width - 8 - w;
  const y = plot.top + 8;
  roundedRect(ctx, x, y, w, 20, 10);
  ctx.fillStyle = r.colors.badgeBackground;
  ctx.fill();
  ctx.strokeStyle = r.colors.accent;
  ctx.globalAlpha = 0.25;
  ctx.stroke();
  ctx.globalAlpha = 1;
  ctx.fillStyle = r.colors.accent;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(r.status, x + w / 2, y + 10.5);
}

export function drawExportExtras(ctx: Ctx, r: DrawRecord, plot: Rect): void {
  drawBand(ctx, r, plot);
  drawLegend(ctx, r, plot);
  if (r.status) drawStatus(ctx, r, plot);
}
