import { describe, expect, it, vi } from "vitest";
import {
  CELEBRATION_MS,
  confettiPieces,
  CONFETTI_COUNT,
  createCelebration,
  type CelebrationEnv,
} from "./celebration";
import { createThemeReaction } from "./themeReaction";

function fakeEnv(over: Partial<CelebrationEnv> = {}) {
  const shown: { removed: boolean }[] = [];
  const timers: (() => void)[] = [];
  const env: CelebrationEnv = {
    reducedMotion: () => false,
    prepare: () => Promise.resolve(),
    wait: () => Promise.resolve(),
    bodyCommemorative: () => true,
    show: () => {
      const o = { removed: false, remove: () => (o.removed = true) };
      shown.push(o);
      return o;
    },
    later: (fn, ms) => {
      expect(ms).toBe(CELEBRATION_MS);
      timers.push(fn);
      return () => timers.splice(timers.indexOf(fn), 1);
    },
    ...over,
  };
  return { env, shown, timers };
}

describe("theme reaction", () => {
  function run(ids: string[]) {
    const calls: string[] = [];
    const react = createThemeReaction({
      celebrate: (id) => calls.push(`celebrate ${id}`),
      removeCelebration: () => calls.push("remove"),
      setCommemorative: (on) => calls.push(`board ${on}`),
    });
    ids.forEach(react);
    return calls;
  }

  it("celebrates only on entering a commemorative theme from another theme", () => {
    expect(run(["dusk", "jubilee-finals-2026-dark"])).toEqual([
      "remove",
      "celebrate jubilee-finals-2026-dark",
      "board true",
    ]);
    expect(run(["jubilee-finals-2026", "jubilee-finals-2026-dark"])).toEqual([
      "board true",
    ]);
  });

  it("does not celebrate a start in a commemorative theme, and leaving it removes the overlay", () => {
    expect(run(["jubilee-finals-2026", "light", "dark"])).toEqual([
      "board true",
      "remove",
      "board false",
      "remove",
    ]);
  });
});

describe("celebration", () => {
  it("shows the overlay once and removes it after its run", async () => {
    const { env, shown, timers } = fakeEnv();
    const c = createCelebration(env);
    await c.start();
    expect(shown).toHaveLength(1);
    expect(c.shown()).toBe(true);
    timers[0]();
    expect(shown[0].removed).toBe(true);
    expect(c.shown()).toBe(false);
  });

  it("never runs under reduced motion", async () => {
    const prepare = vi.fn(() => Promise.resolve());
    const { env, shown } = fakeEnv({ reducedMotion: () => true, prepare });
    await createCelebration(env).start();
    expect(prepare).not.toHaveBeenCalled();
    expect(shown).toHaveLength(0);
  });

  it("gives way to a cancel, a newer start, or a theme left while the artwork loads", async () => {
    let release = () => {};
    const gate = () => new Promise<void>((r) => (release = r));
    const cancelled = fakeEnv({ prepare: gate });
    const c = createCelebration(cancelled.env);
    const first = c.start();
    c.cancel();
    release();
    await first;
    expect(cancelled.shown).toHaveLength(0);

    const left = fakeEnv({ bodyCommemorative: () => false });
    await createCelebration(left.env).start();
    expect(left.shown).toHaveLength(0);

    const twice = fakeEnv({ prepare: gate });
    const again = createCelebration(twice.env);
    const older = again.start();
    const olderRelease = release;
    const newer = again.start();
    olderRelease();
    release();
    await Promise.all([older, newer]);
    expect(twice.shown).toHaveLength(1);
  });

  it("drops 56 pieces, every odd one pink, within the ranges of the fall", () => {
    const pieces = confettiPieces(() => 0.999);
    expect(pieces).toHaveLength(CONFETTI_COUNT);
    expect(pieces.map((p) => p.pink).slice(0, 4)).toEqual([
      false,
      true,
      false,
      true,
    ]);
    for (const p of [...pieces, ...confettiPieces(() => 0)]) {
      expect(p.left).toBeGreaterThanOrEqual(0);
      expect(p.left).toBeLessThan(100);
      expect(Math.abs(p.driftPx)).toBeLessThanOrEqual(110);
      expect(p.turnDeg).toBeGreaterThanOrEqual(360);
      expect(p.turnDeg).toBeLessThan(1080);
      expect(p.durationMs).toBeGreaterThanOrEqual(1800);
      expect(p.durationMs).toBeLessThan(2700);
      expect(p.delayMs).toBeGreaterThanOrEqual(150);
      expect(p.delayMs).toBeLessThan(850);
    }
  });
});
