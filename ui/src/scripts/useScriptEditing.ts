// The editor section's working state: the text being edited, its errors, the test result, and
// the actions that change the script list, each guarding unsaved work.

import { computed, ref, watch } from "vue";
import { api, byteUtil } from "../core/api";
import { translate } from "../i18n/language";
import { useFrameScriptsStore } from "./frameScriptsStore";
import { isErrorInfo, testScript } from "./testScript";
import type { ErrorInfo } from "./workerHost";

export interface ShownResult {
  frames: string[];
  dropped: number;
}

export function useScriptEditing() {
  const store = useFrameScriptsStore();
  const text = ref(store.editingScript?.code ?? "");
  const syntaxError = ref<ErrorInfo | null>(null);
  const lastError = ref<ErrorInfo | null>(null);
  const lastIsRun = ref(false);
  const note = ref("");
  const result = ref<ShownResult | null>(null);
  let saveSeq = 0;
  let runSeq = 0;

  const dirty = computed(
    () => !!store.editingScript && text.value !== store.editingScript.code,
  );
  watch(dirty, (d) => (store.dirty = d), { immediate: true });

  const shownError = computed(() => syntaxError.value ?? lastError.value);

  function loadEditing(): void {
    text.value = store.editingScript?.code ?? "";
    syntaxError.value = null;
    lastError.value = null;
    note.value = "";
    result.value = null;
  }
  watch(() => store.editing, loadEditing);

  watch(text, () => {
    if (lastIsRun.value) lastError.value = null;
  });

  async function mayLeave(): Promise<boolean> {
    if (!dirty.value) return true;
    return api.dialog.confirm({ message: translate("script.discard") });
  }

  async function select(id: string): Promise<void> {
    if (id === store.editing || !(await mayLeave())) return;
    store.editing = id;
  }

  async function newScript(): Promise<void> {
    if (!(await mayLeave())) return;
    store.add();
  }

  async function removeScript(): Promise<void> {
    const script = store.editingScript;
    if (!script) return;
    const sure = await api.dialog.confirm({
      message: translate("script.deleteConfirm", undefined, script.name),
    });
    if (sure) store.remove(script.id);
  }

  async function save(): Promise<void> {
    const script = store.editingScript;
    if (!script || !dirty.value) return;
    const seq = ++saveSeq;
    const code = text.value;
    const outcome = await testScript(code);
    if (seq !== saveSeq || text.value !== code || store.editing !== script.id)
      return;
    if (isErrorInfo(outcome)) {
      lastError.value = outcome;
      lastIsRun.value = false;
      return;
    }
    const before = script.code;
    if (!store.update(script.id, { code })) {
      script.code = before;
      note.value = "script.saveFailed";
      return;
    }
    lastError.value = null;
    note.value = "";
  }

  async function run(): Promise<void> {
    const script = store.editingScript;
    if (!script) return;
    let sample: Uint8Array;
    try {
      sample = byteUtil.fromHex(script.sample);
    } catch {
      result.value = null;
      if (lastIsRun.value) lastError.value = null;
      note.value = "script.sampleBad";
      return;
    }
    note.value = "";
    const seq = ++runSeq;
    const code = text.value;
    const sampleText = script.sample;
    const outcome = await testScript(code, { sample });
    const outdated =
      seq !== runSeq ||
      store.editing !== script.id ||
      text.value !== code ||
      script.sample !== sampleText;
    if (outdated) return;
    lastIsRun.value = true;
    if (isErrorInfo(outcome)) {
      lastError.value = outcome;
      result.value = null;
      return;
    }
    lastError.value = null;
    result.value = {
      frames: outcome.frames.map((f) => byteUtil.toHex(f).trim()),
      dropped: outcome.dropped.reduce((n, d) => n + d.length, 0),
    };
  }

  return {
    store,
    text,
    dirty,
    syntaxError,
    shownError,
    note,
    result,
    select,
    newScript,
    removeScript,
    save,
    run,
  };
}
