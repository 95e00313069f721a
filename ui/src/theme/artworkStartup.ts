// Hooks the theme artwork to theme changes: the celebration and the network decoration's board.

import { useDecorStore } from "../decor/decorStore";
import { createCelebration, confettiPieces } from "./celebration";
import { buildCelebrationOverlay } from "./celebrationOverlay";
import { isCommemorative } from "./themeCatalog";
import { themeManager } from "./themeManager";
import { createThemeReaction } from "./themeReaction";
import "./celebration.css";

const reducedMotion = () =>
  typeof matchMedia === "function" &&
  matchMedia("(prefers-reduced-motion: reduce)").matches;

// The overlay's artwork is inline; one frame lets its fonts and layout settle before it shows.
const nextFrame = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

export const celebration = createCelebration({
  reducedMotion,
  prepare: () => document.fonts?.ready.then(nextFrame) ?? nextFrame(),
  wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  bodyCommemorative: () => isCommemorative(document.body.dataset.theme ?? ""),
  show: () => {
    const overlay = buildCelebrationOverlay(confettiPieces());
    document.body.append(overlay);
    return overlay;
  },
  later: (fn, ms) => {
    const timer = setTimeout(fn, ms);
    return () => clearTimeout(timer);
  },
});

export function startThemeArtwork(): () => void {
  const decor = useDecorStore();
  return themeManager.onDidChangeTheme(
    createThemeReaction({
      celebrate: () => void celebration.start(),
      removeCelebration: () => celebration.cancel(),
      setCommemorative: (on) => decor.setCommemorative(on),
    }),
  );
}
