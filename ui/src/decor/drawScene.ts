// Draws the network decoration's picture for one moment on a canvas of `w` x `h` CSS pixels.

import type { NetMode } from "../terminal/ports/netModes";
import { datagramFrame, handshakeFrame, radarAngle } from "./netScenes";
import { MONO, type Palette } from "./palette";

export const SCENE_W = 240;
export const SCENE_H = 56;

function node(
  ctx: CanvasRenderingContext2D,
  x: number,
  label: string,
  p: Palette,
): void {
  ctx.strokeStyle = p.muted;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.roundRect(x - 20, 16, 40, 24, 4);
  ctx.stroke();
  ctx.fillStyle = p.fg;
  ctx.font = `600 10px ${MONO}`;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(label, x, 28);
}

function wire(ctx: CanvasRenderingContext2D, p: Palette): void {
  ctx.strokeStyle = p.line;
  ctx.setLineDash([3, 3]);
  ctx.beginPath();
  ctx.moveTo(46, 28);
  ctx.lineTo(SCENE_W - 46, 28);
  ctx.stroke();
  ctx.setLineDash([]);
}

function packet(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  label: string,
  p: Palette,
  alpha = 1,
): void {
  ctx.globalAlpha = alpha;
  ctx.font = `600 9px ${MONO}`;
  const w = Math.max(14, ctx.measureText(label).width + 8);
  ctx.fillStyle = p.accent;
  ctx.beginPath();
  ctx.roundRect(x - w / 2, y - 7, w, 14, 3);
  ctx.fill();
  ctx.fillStyle = p.accentFg;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(label, x, y + 0.5);
  ctx.globalAlpha = 1;
}

const span = (t: number) => 46 + t * (SCENE_W - 92);

function drawTcp(ctx: CanvasRenderingContext2D, t: number, p: Palette): void {
  wire(ctx, p);
  node(ctx, 24, "HOST", p);
  node(ctx, SCENE_W - 24, "DEV", p);
  const frame = handshakeFrame(t);
  if (frame.packet) {
    const q = frame.packet.fromHost
      ? frame.packet.progress
      : 1 - frame.packet.progress;
    packet(ctx, span(q), 28, frame.packet.label, p);
  }
  if (frame.established > 0) {
    ctx.globalAlpha = frame.established;
    ctx.fillStyle = p.success;
    ctx.font = `600 10px ${MONO}`;
    ctx.textAlign = "center";
    ctx.fillText("ESTABLISHED", SCENE_W / 2, 46);
    ctx.strokeStyle = p.success;
    ctx.beginPath();
    ctx.moveTo(46, 28);
    ctx.lineTo(SCENE_W - 46, 28);
    ctx.stroke();
    ctx.globalAlpha = 1;
  }
}

function drawUdp(ctx: CanvasRenderingContext2D, t: number, p: Palette): void {
  wire(ctx, p);
  node(ctx, 24, "HOST", p);
  node(ctx, SCENE_W - 24, "DEV", p);
  for (const d of datagramFrame(t))
    packet(ctx, span(d.x), 28 + d.drop * 26, "", p, d.alpha);
}

function drawRadar(ctx: CanvasRenderingContext2D, t: number, p: Palette): void {
  const cx = SCENE_W / 2;
  const cy = SCENE_H / 2;
  ctx.strokeStyle = p.line;
  for (const r of [8, 16, 24]) {
    ctx.beginPath();
    ctx.arc(cx, cy, r, 0, 2 * Math.PI);
    ctx.stroke();
  }
  const a = radarAngle(t) - Math.PI / 2;
  ctx.fillStyle = p.accent;
  ctx.globalAlpha = 0.28;
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.arc(cx, cy, 24, a - 0.7, a);
  ctx.closePath();
  ctx.fill();
  ctx.globalAlpha = 1;
  ctx.strokeStyle = p.accent;
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.lineTo(cx + Math.cos(a) * 24, cy + Math.sin(a) * 24);
  ctx.stroke();
}

export function drawScene(
  ctx: CanvasRenderingContext2D,
  mode: NetMode,
  t: number,
  p: Palette,
): void {
  ctx.clearRect(0, 0, SCENE_W, SCENE_H);
  if (mode === "UDP") drawUdp(ctx, t, p);
  else if (mode === "BLE") drawRadar(ctx, t, p);
  else drawTcp(ctx, t, p);
}
