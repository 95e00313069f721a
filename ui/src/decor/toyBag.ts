// Which toy the network panel shows: drawn from a shuffled bag without repeats until the bag is
// empty, never the one just shown; the commemorative theme adds its own board and shows it first.

import type { NetMode } from "../terminal/ports/netModes";

export const TOY_IDS = [
  "resistor",
  "dip",
  "segments",
  "gate",
  "rgb",
  "morse",
  "piano",
  "shift",
  "traffic",
  "dice",
  "fuse",
  "joystick",
  "lcd",
] as const;

export type ToyId = (typeof TOY_IDS)[number] | "board";
/** "none": the picture is shown without a toy (TCP and UDP only). */
export type ToyPick = ToyId | "none";

export interface ToyBag {
  /** Picks for an entry into `mode`. */
  enter(mode: NetMode): ToyPick;
  /** The theme's board joins or leaves the pool; returns the pick to show now. */
  setCommemorative(on: boolean): ToyPick | null;
  current(): ToyPick | null;
}

function shuffled<T>(items: readonly T[], random: () => number): T[] {
  const out = items.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

export function createToyBag(random: () => number = Math.random): ToyBag {
  let bag: ToyPick[] = [];
  let commemorative = false;
  let boardFirst = false;
  let shown: ToyPick | null = null;
  let mode: NetMode | null = null;

  const pool = (): ToyPick[] => [
    ...TOY_IDS,
    "none",
    ...(commemorative ? (["board"] as const) : []),
  ];
  const allowed = (pick: ToyPick) => pick !== "none" || mode !== "BLE";

  function draw(): ToyPick {
    if (boardFirst) {
      boardFirst = false;
      bag = bag.filter((p) => p !== "board");
      return "board";
    }
    for (let refills = 0; refills < 3; refills++) {
      const at = bag.findIndex((p) => p !== shown && allowed(p));
      if (at >= 0) return bag.splice(at, 1)[0];
      bag = shuffled(pool(), random);
    }
    return TOY_IDS[0];
  }

  function enter(next: NetMode): ToyPick {
    mode = next;
    shown = draw();
    return shown;
  }

  function setCommemorative(on: boolean): ToyPick | null {
    if (on === commemorative) return shown;
    commemorative = on;
    if (on) {
      boardFirst = true;
      return shown;
    }
    boardFirst = false;
    bag = bag.filter((p) => p !== "board");
    if (shown === "board") shown = draw();
    return shown;
  }

  return { enter, setCommemorative, current: () => shown };
}
