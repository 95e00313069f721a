// The celebration overlay's elements: emblem, wordmark and the confetti pieces' own paths.

import { EMBLEM_SVG, WORDMARK_SVG } from "./artwork/jubileeArt";
import type { ConfettiPiece } from "./celebration";

export function buildCelebrationOverlay(
  pieces: readonly ConfettiPiece[],
): HTMLElement {
  const overlay = document.createElement("div");
  overlay.className = "jubilee-celebrate";
  overlay.setAttribute("aria-hidden", "true");
  const art = document.createElement("div");
  art.className = "jubilee-celebrate-art";
  // Fixed markup of our own, no outside input.
  art.innerHTML = EMBLEM_SVG + WORDMARK_SVG;
  overlay.append(art);
  for (const p of pieces) {
    const piece = document.createElement("i");
    piece.className = p.pink ? "confetti pink" : "confetti";
    piece.style.left = `${p.left}%`;
    piece.style.setProperty("--drift", `${p.driftPx}px`);
    piece.style.setProperty("--turn", `${p.turnDeg}deg`);
    piece.style.animationDuration = `${p.durationMs}ms`;
    piece.style.animationDelay = `${p.delayMs}ms`;
    overlay.append(piece);
  }
  return overlay;
}
