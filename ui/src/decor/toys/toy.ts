// What every toy offers the panel: a drawing for a moment and the pointer on its 240 x 92 board.

import { MONO, type Palette } from "../palette";

export const TOY_W = 240;
export const TOY_H = 92;

export interface Toy {
  draw(ctx: CanvasRenderingContext2D, now: number, p: Palette): void;
  press?(x: number, y: number, now: number): void;
  move?(x: number, y: number, now: number): void;
  release?(x: number, y: number, now: number): void;
}

export function inBox(
  x: number,
  y: number,
  bx: number,
  by: number,
  bw: number,
  bh: number,
): boolean {
  return x >= bx && x <= bx + bw && y >= by && y <= by + bh;
}

export function label(
  ctx: CanvasRenderingContext2D,
  text: string,
  x: number,
  y: number,
  color: string,
  size = 10,
  align: CanvasTextAlign = "center",
): void {
  ctx.fillStyle = color;
  ctx.font = `600 ${size}px ${MONO}`;
  ctx.textAlign = align;
  ctx.textBaseline = "middle";
  ctx.fillText(text, x, y);
}

export function box(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  w: number,
  h: number,
  fill: string | null,
  stroke: string | null,
  r = 3,
): void {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, r);
  if (fill) {
    ctx.fillStyle = fill;
    ctx.fill();
  }
  if (stroke) {
    ctx.strokeStyle = stroke;
    ctx.lineWidth = 1;
    ctx.stroke();
  }
}

export function lamp(
  ctx: CanvasRenderingContext2D,
  x: number,
  y: number,
  r: number,
  on: boolean,
  color: string,
  p: Palette,
): void {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, 2 * Math.PI);
  ctx.fillStyle = on ? color : p.dark ? "#2a2a2e" : "#e4e4ea";
  ctx.fill();
  ctx.strokeStyle = p.line;
  ctx.stroke();
}
