// The "frameScripts" store: the saved scripts, the one shown in the editor and the one in use.

import { defineStore } from "pinia";
import { computed, ref } from "vue";
import { showToast } from "../core/toast";
import { translate } from "../i18n/language";
import { EXAMPLES, NEW_SCRIPT_CODE } from "./examples";
import {
  newScriptId,
  readActive,
  readScripts,
  successorId,
  writeActive,
  writeScripts,
  type ScriptRecord,
} from "./scriptRecords";

export const useFrameScriptsStore = defineStore("frameScripts", () => {
  const list = ref<ScriptRecord[]>(readScripts(localStorage));
  const editing = ref(list.value[0]?.id ?? "");
  const dirty = ref(false);
  const active = ref(readActive(localStorage, list.value));

  const activeScript = computed(
    () => list.value.find((s) => s.id === active.value) ?? null,
  );
  const editingScript = computed(
    () => list.value.find((s) => s.id === editing.value) ?? null,
  );

  /** Writes the list; false (with the toast) when the storage is full. */
  function persist(): boolean {
    if (writeScripts(localStorage, list.value)) return true;
    showToast(translate("script.saveFailed"), "error");
    return false;
  }

  function setActive(id: string): void {
    if (id === active.value) return;
    active.value = id;
    writeActive(localStorage, id);
  }

  function update(
    id: string,
    fields: Partial<Omit<ScriptRecord, "id">>,
  ): boolean {
    const script = list.value.find((s) => s.id === id);
    if (!script) return false;
    Object.assign(script, fields);
    return persist();
  }

  function add(): string {
    const id = newScriptId(list.value);
    list.value.push({
      id,
      name: translate("script.newName"),
      code: NEW_SCRIPT_CODE,
      sample: "",
    });
    persist();
    editing.value = id;
    return id;
  }

  function addExamples(): void {
    for (const e of EXAMPLES) {
      if (list.value.some((s) => s.id === e.id)) continue;
      list.value.push({
        id: e.id,
        name: translate(e.nameKey),
        code: e.code,
        sample: e.sample,
      });
    }
    persist();
    if (!editingScript.value) editing.value = list.value[0]?.id ?? "";
    if (!activeScript.value) setActive(list.value[0]?.id ?? "");
  }

  function remove(id: string): void {
    const at = list.value.findIndex((s) => s.id === id);
    if (at < 0) return;
    list.value.splice(at, 1);
    persist();
    if (editing.value === id) editing.value = successorId(list.value, at);
    if (active.value === id) setActive(successorId(list.value, at));
  }

  return {
    list,
    editing,
    dirty,
    active,
    activeScript,
    editingScript,
    setActive,
    update,
    add,
    addExamples,
    remove,
  };
});
