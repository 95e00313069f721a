// The receive view's tabs: "main" and the filter views, which one is active, their filter bars,
// and the search bar over the active view. The actions are plain store functions, so the tab
// bar, the search button and keyboard shortcuts all call the same ones.

import { defineStore } from "pinia";
import { markRaw, reactive, ref } from "vue";
import { measureSince } from "../chart/timing";
import { translate } from "../i18n/language";
import type { FollowArea } from "../terminal/receive/followArea";
import { useReceiveSettingsStore } from "../terminal/receive/receiveSettingsStore";
import type { LogEntry } from "../terminal/receive/logEntry";
import { FilterView, type FilterSettings, type LogSource } from "./filterView";
import { SearchMarks } from "./searchMarks";

export const MAIN_VIEW = "main";
export const FILTER_APPLY_MS = 200;
export const SEARCH_RUN_MS = 150;
/** User Timing entry of each search run, for profilers and the benchmark driver. */
export const SEARCH_MEASURE = "quillon:search";

export interface TabRecord {
  id: string;
  name: string;
}

export interface FilterBar extends FilterSettings {
  counter: string;
  /** The engine's words for a syntax error, shown under the field. */
  error: string;
  errorKind: "syntax" | "slow" | null;
}

interface ViewParts {
  view: FilterView;
  follow: FollowArea;
}

function emptyBar(): FilterBar {
  return {
    raw: "",
    regex: false,
    caseSens: false,
    invert: false,
    counter: "",
    error: "",
    errorKind: null,
  };
}

export const useFilterStore = defineStore("filters", () => {
  const tabs = ref<TabRecord[]>([{ id: MAIN_VIEW, name: "main" }]);
  const activeViewId = ref(MAIN_VIEW);
  const viewSeq = ref(0);
  const bars = reactive<Record<string, FilterBar>>({});
  const searchOpen = ref(false);
  const searchKeyword = ref("");
  const searchStat = ref("");
  /** Asks the search field to take the focus (a counter the bar watches). */
  const searchFocus = ref(0);

  // Outside reactivity: DOM-holding controllers.
  const parts = markRaw(new Map<string, ViewParts>());
  let mainArea: HTMLElement | null = null;
  let mainFollow: FollowArea | null = null;
  let log: LogSource | null = null;
  let searchTimer: ReturnType<typeof setTimeout> | null = null;
  let recollectQueued = false;
  /** Where the search shortcut goes instead, when the stream panel should take it. */
  let searchRedirect: (() => boolean) | null = null;

  const search = markRaw(
    new SearchMarks({
      stat: (text) => {
        searchStat.value = text;
      },
      reveal: (el) => {
        const area = activeArea();
        if (!area) return;
        const a = area.getBoundingClientRect();
        const r = el.getBoundingClientRect();
        area.scrollTop += r.top - a.top - (area.clientHeight - r.height) / 2;
      },
    }),
  );

  function activeArea(): HTMLElement | null {
    if (activeViewId.value === MAIN_VIEW) return mainArea;
    return parts.get(activeViewId.value)?.view.area ?? null;
  }

  function bindMain(
    area: HTMLElement | null,
    follow: FollowArea | null,
    source: LogSource | null,
  ): void {
    mainArea = area;
    mainFollow = follow;
    log = source;
  }

  function runSearch(): void {
    if (searchTimer !== null) clearTimeout(searchTimer);
    searchTimer = null;
    if (!searchOpen.value) return;
    if (searchKeyword.value === "") {
      search.end();
      return;
    }
    const start = performance.now();
    search.run(activeArea(), searchKeyword.value);
    measureSince(SEARCH_MEASURE, start);
  }

  function searchInput(text: string): void {
    searchKeyword.value = text;
    if (searchTimer !== null) clearTimeout(searchTimer);
    searchTimer = setTimeout(runSearch, SEARCH_RUN_MS);
  }

  function queueRecollect(id: string): void {
    if (!searchOpen.value || id !== activeViewId.value || recollectQueued)
      return;
    recollectQueued = true;
    queueMicrotask(() => {
      recollectQueued = false;
      search.recollect();
    });
  }

  /** Opens or closes the search bar (`open` forces one way). */
  function toggleSearch(open?: boolean): void {
    const next = open ?? !searchOpen.value;
    if (next && searchRedirect?.()) return;
    if (next === searchOpen.value) {
      if (next) searchFocus.value++;
      return;
    }
    searchOpen.value = next;
    if (next) {
      searchFocus.value++;
      runSearch();
    } else {
      if (searchTimer !== null) clearTimeout(searchTimer);
      searchTimer = null;
      search.end();
    }
  }

  const nextMatch = () => search.step(1);
  const previousMatch = () => search.step(-1);

  function redirectSearch(fn: (() => boolean) | null): void {
    searchRedirect = fn;
  }

  function addFilterView(): string {
    viewSeq.value++;
    const id = `v${viewSeq.value}`;
    bars[id] = emptyBar();
    tabs.value.push({
      id,
      name: translate("filter.tabName", undefined, viewSeq.value),
    });
    activeViewId.value = id;
    return id;
  }

  /** The view's area is on the page: make its controller and fill it. */
  function mountView(id: string, area: HTMLElement, follow: FollowArea): void {
    const bar = bars[id];
    if (!bar || !log) return;
    const source = log;
    const view = new FilterView(id, area, source, {
      counter: (text) => {
        bar.counter = text;
      },
      error: (message, kind) => {
        bar.errorKind = kind;
        bar.error = kind === "syntax" ? (message ?? "") : "";
      },
      linesChanged: () => queueRecollect(id),
      lineAdded: (el) => {
        if (searchOpen.value && id === activeViewId.value) search.markLine(el);
      },
      rebuilt: () => {
        if (id === activeViewId.value) runSearch();
      },
      following: () => follow.following,
      toBottom: () => follow.requestBottom(),
      follow: () => follow.follow(),
      rememberPosition: () => follow.rememberPosition(),
    });
    parts.set(id, { view, follow });
    view.apply(bar);
    activateView(id);
  }

  function unmountView(id: string): void {
    const p = parts.get(id);
    if (!p) return;
    p.view.close();
    p.follow.dispose();
    parts.delete(id);
  }

  function closeFilterView(id: string): void {
    if (id === MAIN_VIEW) return;
    const at = tabs.value.findIndex((t) => t.id === id);
    if (at < 0) return;
    tabs.value.splice(at, 1);
    unmountView(id);
    delete bars[id];
    if (activeViewId.value === id) activateView(MAIN_VIEW);
  }

  function activateView(id: string): void {
    if (!tabs.value.some((t) => t.id === id)) return;
    activeViewId.value = id;
    useReceiveSettingsStore().zoomShown = false;
    for (const [key, p] of parts) {
      p.view.hidden = key !== id;
      if (key === id) p.view.showHighlights();
    }
    const follow = id === MAIN_VIEW ? mainFollow : parts.get(id)?.follow;
    if (follow?.following) follow.requestBottom();
    if (searchOpen.value) runSearch();
  }

  function renameTab(id: string, name: string): void {
    const tab = tabs.value.find((t) => t.id === id);
    const trimmed = name.trim();
    if (tab && trimmed !== "") tab.name = trimmed;
  }

  /** The filter bar's settings changed: rebuild the view with them. */
  function applyFilter(id: string): void {
    const bar = bars[id];
    const p = parts.get(id);
    if (bar && p) p.view.apply(bar);
  }

  // What the receive view tells the filter views and the search.
  const outlets = {
    filters: {
      entryAdded(entry: LogEntry) {
        for (const p of parts.values()) p.view.entryAdded(entry);
      },
      logTrimmed(removed: number) {
        for (const p of parts.values()) p.view.logTrimmed(removed);
      },
      rebuild() {
        for (const p of parts.values()) p.view.rebuild();
      },
      clear() {
        for (const p of parts.values()) p.view.clear();
      },
    },
    search: {
      markHits(line: HTMLElement) {
        if (searchOpen.value && activeViewId.value === MAIN_VIEW)
          search.markLine(line);
      },
      dropVanished() {
        if (activeViewId.value === MAIN_VIEW) search.dropVanished();
      },
      remark() {
        if (activeViewId.value === MAIN_VIEW) runSearch();
      },
      clear() {
        search.clearHits();
      },
      barShown: () => searchOpen.value,
    },
  };

  return {
    tabs,
    activeViewId,
    viewSeq,
    bars,
    searchOpen,
    searchKeyword,
    searchStat,
    searchFocus,
    outlets: markRaw(outlets),
    bindMain,
    addFilterView,
    mountView,
    unmountView,
    closeFilterView,
    activateView,
    renameTab,
    applyFilter,
    toggleSearch,
    searchInput,
    runSearch,
    nextMatch,
    previousMatch,
    redirectSearch,
    /** The view controller, for tests and diagnostics. */
    viewOf: (id: string) => parts.get(id)?.view ?? null,
    searchMarks: () => search,
  };
});
