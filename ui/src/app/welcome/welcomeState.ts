// Whether the first-run welcome screen covers the workspace. The shortcut listener and the
// splash read the same flag.

import { defineStore } from "pinia";
import { ref } from "vue";
import { welcomeDue } from "../splashLanguage";

export const useWelcomeStore = defineStore("welcome", () => {
  const open = ref(
    typeof localStorage === "undefined" ? true : welcomeDue(localStorage),
  );
  function finish(): void {
    open.value = false;
  }
  return { open, finish };
});
