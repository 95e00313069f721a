import { describe, expect, it } from "vitest";
import { createToyBag, TOY_IDS, type ToyPick } from "./toyBag";

// A fixed sequence keeps the shuffles repeatable.
function seeded(seed = 7): () => number {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2 ** 31;
    return s / 2 ** 31;
  };
}

function entries(bag: ReturnType<typeof createToyBag>, modes: string[]) {
  return modes.map((m) => bag.enter(m as "TCP-C" | "UDP" | "BLE"));
}

describe("toy bag", () => {
  it("draws every toy and the empty pick once before any repeats, never twice in a row", () => {
    const bag = createToyBag(seeded());
    const picks = entries(
      bag,
      Array.from({ length: 14 * 3 }, (_, i) => (i % 2 ? "TCP-C" : "UDP")),
    );
    const first = new Set(picks.slice(0, 14));
    expect(first).toEqual(new Set<ToyPick>([...TOY_IDS, "none"]));
    for (let i = 1; i < picks.length; i++)
      expect(picks[i], `pick ${i}`).not.toBe(picks[i - 1]);
  });

  it("never leaves Bluetooth without a toy", () => {
    const bag = createToyBag(seeded(3));
    const picks = entries(bag, Array(40).fill("BLE"));
    expect(picks).not.toContain("none");
  });

  it("shows the commemorative board first after entering the theme, then draws it like any other", () => {
    const bag = createToyBag(seeded(11));
    bag.enter("TCP-C");
    bag.setCommemorative(true);
    expect(bag.enter("UDP")).toBe("board");
    const later = entries(
      bag,
      Array.from({ length: 30 }, (_, i) => (i % 2 ? "TCP-S" : "BLE")),
    );
    expect(later.filter((p) => p === "board").length).toBeGreaterThanOrEqual(1);
  });

  it("replaces the board at once when the theme is left while it is shown", () => {
    const bag = createToyBag(seeded(5));
    bag.setCommemorative(true);
    expect(bag.enter("BLE")).toBe("board");
    const now = bag.setCommemorative(false);
    expect(now).not.toBe("board");
    expect(bag.current()).toBe(now);
    const picks = entries(bag, Array(40).fill("TCP-C"));
    expect(picks).not.toContain("board");
  });

  it("keeps the shown toy when the theme is left while another toy is shown", () => {
    const bag = createToyBag(seeded(2));
    const shown = bag.enter("TCP-C");
    expect(bag.setCommemorative(true)).toBe(shown);
    expect(bag.setCommemorative(false)).toBe(shown);
  });
});
