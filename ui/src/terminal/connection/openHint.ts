// The hint an open failure gets from the facts the core found beside it: the group that owns a
// refused device, the program holding a busy one, or, when that cannot be seen, a running program
// known to take new adapters.

import type { ErrorFacts } from "../../core/errors";

export interface OpenHint {
  key: "hint.serial.group" | "hint.serial.holder" | "hint.serial.suspect";
  args: string[];
}

export function openHint(facts: ErrorFacts | undefined): OpenHint | null {
  if (facts?.group) return { key: "hint.serial.group", args: [facts.group] };
  if (facts?.holder)
    return {
      key: "hint.serial.holder",
      args: [facts.holder, facts.holderPid ?? "?"],
    };
  if (facts?.suspect)
    return {
      key: "hint.serial.suspect",
      args: [facts.suspect, facts.suspectPid ?? "?"],
    };
  return null;
}
