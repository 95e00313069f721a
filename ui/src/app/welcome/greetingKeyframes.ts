// Pacing of the handwritten greeting: slower on sharp turns and at both ends, as a hand writes.

export interface Point {
  x: number;
  y: number;
}

export interface GreetingKeyframe {
  offset: number;
  strokeDashoffset: number;
}

export const GREETING_SAMPLES = 241;

function bend(points: readonly Point[], i: number): number {
  const at = (k: number) => points[Math.min(points.length - 1, Math.max(0, k))];
  const a = at(i - 2);
  const b = at(i);
  const c = at(i + 2);
  const ux = b.x - a.x;
  const uy = b.y - a.y;
  const vx = c.x - b.x;
  const vy = c.y - b.y;
  const lu = Math.hypot(ux, uy);
  const lv = Math.hypot(vx, vy);
  if (lu === 0 || lv === 0) return 0;
  const cos = Math.max(-1, Math.min(1, (ux * vx + uy * vy) / (lu * lv)));
  return 1 - cos;
}

/** Key frames for evenly spaced points along the path (dash offset from 1 to 0). */
export function greetingKeyframes(
  points: readonly Point[],
): GreetingKeyframe[] {
  const n = points.length;
  if (n < 3 || points.some((p) => !Number.isFinite(p.x + p.y))) return [];
  const last = n - 1;
  const weights = points.map((_p, i) => {
    const t = i / last;
    return (
      1 +
      2.8 * Math.sqrt(bend(points, i)) +
      1.8 * Math.exp(-32 * t) +
      2.2 * Math.exp(-28 * (1 - t))
    );
  });
  const smooth = weights.map((_w, i) => {
    let sum = 0;
    let total = 0;
    for (let d = -5; d <= 5; d++) {
      const k = Math.min(last, Math.max(0, i + d));
      const w = 6 - Math.abs(d);
      sum += weights[k] * w;
      total += w;
    }
    return sum / total;
  });
  const running = [0];
  for (let i = 1; i < n; i++)
    running.push(running[i - 1] + (smooth[i - 1] + smooth[i]) / 2);
  const whole = running[last];
  return running.map((r, i) => ({
    offset: whole > 0 ? r / whole : i / last,
    strokeDashoffset: 1 - i / last,
  }));
}
