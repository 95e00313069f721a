// What follows a theme change for the artwork: entering a commemorative theme from another one
// celebrates once, leaving it removes the celebration, and the decoration hears when
// commemorative-ness changes.

import { isCommemorative } from "./themeCatalog";

export interface ThemeReactionEffects {
  celebrate(id: string): void;
  removeCelebration(): void;
  setCommemorative(on: boolean): void;
}

export function createThemeReaction(
  effects: ThemeReactionEffects,
): (id: string) => void {
  let previous = "";
  return (id) => {
    const now = isCommemorative(id);
    const before = previous !== "" && isCommemorative(previous);
    if (previous !== "" && !before && now) effects.celebrate(id);
    if (!now) effects.removeCelebration();
    if (previous === "" ? now : before !== now) effects.setCommemorative(now);
    previous = id;
  };
}
