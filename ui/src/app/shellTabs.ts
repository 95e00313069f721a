// Which view tab the right panel shows, and what follows from it for the other panels.

import { defineStore } from "pinia";
import { computed, reactive, ref } from "vue";

export type ViewTab = "data" | "chart" | "help";
export const VIEW_TABS: readonly ViewTab[] = ["data", "chart", "help"];

type TabListener = (tab: ViewTab) => void;

export const useShellStore = defineStore("shell", () => {
  const tab = ref<ViewTab>("data");
  const lastTab = ref<"data" | "chart">("data");
  /** The send panel's open state, remembered per tab. */
  const sendOpen = reactive<Record<"data" | "chart", boolean>>({
    data: true,
    chart: false,
  });
  /** Set by the chart's port-settings toggle. */
  const chartPortCollapsed = ref(false);
  const listeners = new Set<TabListener>();

  const leftPanelVisible = computed(
    () =>
      tab.value !== "help" &&
      !(tab.value === "chart" && chartPortCollapsed.value),
  );
  const sendPanelVisible = computed(() => tab.value !== "help");
  const sendPanelOpen = computed(
    () => tab.value !== "help" && sendOpen[tab.value],
  );

  function switchTab(next: ViewTab): void {
    tab.value = next;
    if (next !== "help") lastTab.value = next;
    for (const fn of Array.from(listeners)) {
      try {
        fn(next);
      } catch (e) {
        console.error("[shell] tab listener failed:", e);
      }
    }
  }

  function toggleHelp(): void {
    switchTab(tab.value === "help" ? lastTab.value : "help");
  }

  function setSendOpen(open: boolean): void {
    if (tab.value !== "help") sendOpen[tab.value] = open;
  }

  /** Views that must react to being shown (help rendering, chart layout, scrolling) hook here. */
  function onTabShown(fn: TabListener): () => void {
    listeners.add(fn);
    return () => listeners.delete(fn);
  }

  return {
    tab,
    lastTab,
    sendOpen,
    chartPortCollapsed,
    leftPanelVisible,
    sendPanelVisible,
    sendPanelOpen,
    switchTab,
    toggleHelp,
    setSendOpen,
    onTabShown,
  };
});
