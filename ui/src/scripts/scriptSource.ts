// The frame-script store as the receive framing reads it.

import { watch } from "vue";
import type { ScriptSource } from "../terminal/framing/scriptFramer";
import { useFrameScriptsStore } from "./frameScriptsStore";

export function scriptSource(): ScriptSource {
  const store = useFrameScriptsStore();
  return {
    scripts: () => store.list,
    active: () => store.activeScript,
  };
}

/** Calls `changed` when another script is made active or the active one's code is saved. */
export function watchActiveScript(changed: () => void): () => void {
  const store = useFrameScriptsStore();
  return watch(
    () => [store.active, store.activeScript?.code],
    () => changed(),
  );
}
