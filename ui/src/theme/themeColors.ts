// The "themeColors" store: the colour theme and the values of the four data colour inputs of
// the settings page, applied to the receive view and the filter highlight.

import { defineStore } from "pinia";
import { reactive, ref } from "vue";
import { api, showToast } from "../core/api";
import { getLanguage, translate } from "../i18n/language";
import {
  applyHighlight,
  applyReceiveColors,
  DATA_COLOR_FIELDS,
  effectiveDataColors,
  removeDataColors,
  storeDataColors,
  type DataColorField,
} from "./dataColors";
import { themeDisplayName, type DataColors } from "./themeCatalog";

export const useThemeColorsStore = defineStore("themeColors", () => {
  const themeId = ref("light");
  const colors = reactive<DataColors>(
    effectiveDataColors(localStorage, "light"),
  );

  const target = () => document.body;

  /** Fills the inputs from `id`'s effective colours and applies them. */
  function applyTheme(id: string): void {
    themeId.value = id;
    Object.assign(colors, effectiveDataColors(localStorage, id));
    applyHighlight(target(), colors.filterHitColor, id);
    applyReceiveColors(target(), colors);
  }

  /** The HL input follows while the user drags, without storing. */
  function previewHighlight(value: string): void {
    applyHighlight(target(), value, themeId.value);
  }

  /** A committed change of one input stores all four for the colour theme. */
  function commit(field: DataColorField, value: string): void {
    colors[field] = value;
    try {
      storeDataColors(localStorage, themeId.value, { ...colors });
    } catch (e) {
      console.error("[theme] saving colours failed:", e);
    }
    if (field === "filterHitColor")
      applyHighlight(target(), value, themeId.value);
    else applyReceiveColors(target(), colors);
  }

  async function reset(): Promise<void> {
    const ok = await api.dialog.confirm({
      title: translate("app.title"),
      message: translate(
        "sp.theme.reset.confirm",
        undefined,
        themeDisplayName(themeId.value, getLanguage()),
      ),
      okText: translate("dlg.ok"),
      cancelText: translate("dlg.cancel"),
    });
    if (!ok) return;
    try {
      removeDataColors(localStorage, themeId.value);
    } catch (e) {
      console.error("[theme] removing colours failed:", e);
    }
    applyTheme(themeId.value);
    showToast(translate("sp.theme.reset.done"), "success");
  }

  return {
    themeId,
    colors,
    fields: DATA_COLOR_FIELDS,
    applyTheme,
    previewHighlight,
    commit,
    reset,
  };
});
