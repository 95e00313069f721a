// The "decor" store: the mode the network decoration shows last, its toy, and whether the
// commemorative theme's board is in the pool.

import { defineStore } from "pinia";
import { ref } from "vue";
import type { NetMode } from "../terminal/ports/netModes";
import { createToyBag, type ToyPick } from "./toyBag";

export const useDecorStore = defineStore("decor", () => {
  const bag = createToyBag();
  const shownMode = ref<NetMode | null>(null);
  const toy = ref<ToyPick | null>(null);
  /** Counts picks, so the same kind picked again still starts afresh. */
  const pickCount = ref(0);
  const commemorative = ref(false);

  function pick(next: ToyPick | null): void {
    toy.value = next;
    pickCount.value++;
  }

  /** An entry into a network mode; a new toy only when the mode differs from the last one. */
  function showMode(mode: NetMode): void {
    if (mode === shownMode.value) return;
    shownMode.value = mode;
    pick(bag.enter(mode));
  }

  function setCommemorative(on: boolean): void {
    if (on === commemorative.value) return;
    commemorative.value = on;
    const before = toy.value;
    const after = bag.setCommemorative(on);
    if (after !== before) pick(after);
  }

  return {
    shownMode,
    toy,
    pickCount,
    commemorative,
    showMode,
    setCommemorative,
  };
});
