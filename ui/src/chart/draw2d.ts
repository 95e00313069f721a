// The two-dimensional drawer: background, grid, labels, traces, cursor and, for exports, the
// overview band, legend and status badge, in that order.

import {
  axisLayout,
  BADGE_FONT,
  LABEL_FONT,
  type AxisLayout,
  type Box,
} from "./axisLayout";
import { sizeCanvas } from "./canvasSize";
import { drawExportExtras, roundedRect } from "./drawExport";
import type { DrawRecord, YReadout } from "./drawRecord";
import { contrastText } from "./format";
import { crisp, lineWidthFor, plotMapping, traceSegments } from "./geometry";
import { layerPays, pixelOf } from "./barRaster";
import { traceLayer } from "./traceLayer";
import { splitTrace } from "./traceRaster";

type Ctx = CanvasRenderingContext2D;

const MINOR_TICK = 3;
const MAJOR_TICK = 6;

function vline(ctx: Ctx, x: number, y0: number, y1: number): void {
  ctx.moveTo(x, y0);
  ctx.lineTo(x, y1);
}

function hline(ctx: Ctx, y: number, x0: number, x1: number): void {
  ctx.moveTo(x0, y);
  ctx.lineTo(x1, y);
}

function drawMinorGrid(
  ctx: Ctx,
  r: DrawRecord,
  l: AxisLayout,
  color: string,
): void {
  const { plot } = l;
  const bottom = plot.top + plot.height;
  const right = plot.left + plot.width;
  const xs = l.minorX.map((x) => crisp(x, r.dpr));
  const ys = l.minorY.map((y) => crisp(y, r.dpr));
  ctx.strokeStyle = color;
  ctx.globalAlpha = r.minorGridOpacity / 100;
  ctx.beginPath();
  for (const x of xs) vline(ctx, x, plot.top, bottom);
  for (const y of ys) hline(ctx, y, plot.left, right);
  ctx.stroke();
  ctx.globalAlpha = 0.7;
  ctx.beginPath();
  for (const x of xs) vline(ctx, x, bottom, bottom + MINOR_TICK);
  for (const y of ys) hline(ctx, y, plot.left - MINOR_TICK, plot.left);
  ctx.stroke();
  ctx.globalAlpha = 1;
}

function drawSampleGrid(
  ctx: Ctx,
  r: DrawRecord,
  l: AxisLayout,
  color: string,
): void {
  const { plot } = l;
  const bottom = plot.top + plot.height;
  const xs = l.majorX.map((line) => crisp(line.x, r.dpr));
  ctx.strokeStyle = color;
  ctx.globalAlpha = r.majorGridOpacity / 100;
  ctx.setLineDash([2, 4]);
  ctx.beginPath();
  for (const x of xs) vline(ctx, x, plot.top, bottom);
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.globalAlpha = 1;
  ctx.beginPath();
  for (const x of xs) vline(ctx, x, bottom, bottom + MAJOR_TICK);
  ctx.stroke();
  ctx.fillStyle = r.colors.text;
  ctx.font = LABEL_FONT;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  for (const line of l.majorX)
    if (line.labelX !== null)
      ctx.fillText(line.label, line.labelX, bottom + 19);
}

function drawValueGrid(
  ctx: Ctx,
  r: DrawRecord,
  l: AxisLayout,
  color: string,
): void {
  const { plot } = l;
  const right = plot.left + plot.width;
  for (const line of l.majorY) {
    const y = crisp(line.y, r.dpr);
    ctx.strokeStyle = line.zero ? r.colors.zero : color;
    ctx.globalAlpha = line.zero ? 1 : r.majorGridOpacity / 100;
    ctx.beginPath();
    hline(ctx, y, plot.left, right);
    ctx.stroke();
    ctx.globalAlpha = 1;
    ctx.strokeStyle = color;
    ctx.beginPath();
    hline(ctx, y, plot.left - MAJOR_TICK, plot.left);
    ctx.stroke();
  }
  ctx.fillStyle = r.colors.text;
  ctx.font = LABEL_FONT;
  ctx.textAlign = "right";
  ctx.textBaseline = "middle";
  for (const line of l.majorY)
    if (line.labelY !== null)
      ctx.fillText(line.label, plot.left - 10, line.labelY, plot.left - 14);
}

function drawFrame(
  ctx: Ctx,
  r: DrawRecord,
  l: AxisLayout,
  color: string,
): void {
  const { plot } = l;
  const left = crisp(plot.left, r.dpr);
  const top = crisp(plot.top, r.dpr);
  const right = crisp(plot.left + plot.width, r.dpr);
  const bottom = crisp(plot.top + plot.height, r.dpr);
  ctx.strokeStyle = color;
  ctx.globalAlpha = 0.22;
  ctx.beginPath();
  hline(ctx, top, left, right);
  vline(ctx, right, top, bottom);
  ctx.stroke();
  ctx.globalAlpha = 1;
  ctx.beginPath();
  vline(ctx, left, top, bottom);
  hline(ctx, bottom, left, right);
  ctx.stroke();
}

/**
 * How column bars reach the canvas: one fillRect each, or through the script-filled layer
 * (same pixels); "auto" takes the layer where it is the faster of the two.
 */
export type BarFill = "auto" | "canvas" | "layer";

function drawTraceLines(
  ctx: Ctx,
  canvas: HTMLCanvasElement,
  r: DrawRecord,
  l: AxisLayout,
  barFill: BarFill,
): void {
  if (!r.view) return;
  const { plot } = l;
  const map = plotMapping(plot, r.start, r.end, r.min, r.max);
  ctx.save();
  ctx.beginPath();
  ctx.rect(plot.left, plot.top, plot.width, plot.height);
  ctx.clip();
  ctx.lineWidth = 1.5;
  // Round joins cost the software rasterizer twice as much; the steep parts are bars anyway.
  ctx.lineJoin = "miter";
  const raster =
    barFill === "canvas" ? null : traceLayer(canvas, ctx, plot, r.dpr);
  for (const trace of r.view.traces) {
    const channel = r.summary.channels[trace.channel];
    if (!channel?.visible) continue;
    const segments = traceSegments(trace.points, map, r.start, r.end);
    if (segments.length === 0) continue;
    ctx.strokeStyle = channel.color;
    ctx.fillStyle = channel.color;
    ctx.beginPath();
    let stroked = false;
    let bars: number[] = [];
    for (const seg of segments) {
      const pieces = splitTrace(seg, r.dpr);
      for (const l of pieces.lines) {
        ctx.moveTo(l[0], l[1]);
        for (let i = 2; i < l.length; i += 2) ctx.lineTo(l[i], l[i + 1]);
        stroked = true;
      }
      if (bars.length === 0) bars = pieces.bars;
      else for (const v of pieces.bars) bars.push(v);
    }
    const pixel = raster ? pixelOf(channel.color) : null;
    const layered =
      raster !== null &&
      pixel !== null &&
      (barFill === "layer" || layerPays(bars, plot));
    // All of a trace's bars in one pass: they compound as one colour, under its lines.
    if (layered) {
      raster.layer.addBars(bars, pixel, r.dpr, raster.originX, raster.originY);
      raster.flush();
    } else
      for (let i = 0; i < bars.length; i += 4)
        ctx.fillRect(bars[i], bars[i + 1], bars[i + 2], bars[i + 3]);
    if (stroked) ctx.stroke();
  }
  ctx.restore();
}

function drawCursorLines(ctx: Ctx, r: DrawRecord, l: AxisLayout): void {
  if (!r.cursor || l.cursorX === null) return;
  const { plot } = l;
  ctx.save();
  ctx.beginPath();
  ctx.rect(plot.left, plot.top, plot.width, plot.height);
  ctx.clip();
  ctx.strokeStyle = r.colors.accent;
  ctx.setLineDash([4, 4]);
  ctx.beginPath();
  vline(ctx, crisp(l.cursorX, r.dpr), plot.top, plot.top + plot.height);
  if (r.cursorY !== null)
    hline(ctx, crisp(r.cursorY, r.dpr), plot.left, plot.left + plot.width);
  ctx.stroke();
  ctx.restore();
}

function drawBadge(ctx: Ctx, r: DrawRecord, badge: Box): void {
  ctx.fillStyle = r.colors.accent;
  roundedRect(ctx, badge.x, badge.y, badge.width, badge.height, 4);
  ctx.fill();
  ctx.fillStyle = contrastText(r.colors.accent);
  ctx.font = BADGE_FONT;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(
    badge.text,
    badge.x + badge.width / 2,
    badge.y + badge.height / 2 + 0.5,
  );
}

/**
 * Draws one frame; returns the vertical read-out box for the panel to show, or null.
 * Throws when the canvas gives no two-dimensional context.
 */
export function draw2d(
  canvas: HTMLCanvasElement,
  r: DrawRecord,
  drawTraces = true,
  exportMode = false,
  barFill: BarFill = "auto",
): YReadout | null {
  sizeCanvas(canvas, r.width, r.height, r.dpr);
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("no 2d canvas context");
  ctx.setTransform(r.dpr, 0, 0, r.dpr, 0, 0);
  ctx.globalAlpha = 1;
  ctx.setLineDash([]);
  ctx.fillStyle = r.colors.background;
  ctx.fillRect(0, 0, r.width, r.height);
  ctx.lineWidth = lineWidthFor(r.dpr);

  const layout = axisLayout(r, exportMode, (text, font) => {
    ctx.font = font;
    return ctx.measureText(text).width;
  });
  const lineColor = r.colors.axis || r.colors.grid;
  drawMinorGrid(ctx, r, layout, lineColor);
  drawSampleGrid(ctx, r, layout, lineColor);
  drawValueGrid(ctx, r, layout, lineColor);
  drawFrame(ctx, r, layout, lineColor);
  if (drawTraces) drawTraceLines(ctx, canvas, r, layout, barFill);
  ctx.lineWidth = lineWidthFor(r.dpr);
  drawCursorLines(ctx, r, layout);
  if (layout.badge) drawBadge(ctx, r, layout.badge);
  if (exportMode) drawExportExtras(ctx, r, layout.plot);
  return layout.readout;
}
