// Connects the filter views and the search to the window's receive view.

import type { FollowArea } from "../terminal/receive/followArea";
import { receive } from "../terminal/receive/receiveInstance";
import { setReceiveOutlets } from "../terminal/receive/receiveOutlets";
import { MAIN_VIEW, useFilterStore } from "./filterStore";

/** Registers the main area and installs the outlets; returns the undo. */
export function startFilters(
  mainArea: HTMLElement,
  follow: FollowArea,
): () => void {
  const filters = useFilterStore();
  const { view } = receive();
  const state = view.state;
  filters.bindMain(mainArea, follow, {
    entries: () => state.receiveBuffer,
    showTs: () => state.cachedShowTs,
    maxChars: () => state.RX_MAX_CHARS,
    maxFrames: () => state.RX_MAX_FRAMES,
  });
  const undo = setReceiveOutlets({
    filters: filters.outlets.filters,
    search: filters.outlets.search,
  });
  return () => {
    undo();
    filters.toggleSearch(false);
    for (const tab of [...filters.tabs])
      if (tab.id !== MAIN_VIEW) filters.closeFilterView(tab.id);
    filters.bindMain(null, null, null);
  };
}
