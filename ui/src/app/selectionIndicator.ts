// The sliding selection indicator of tab lists and segmented choices.

import { onBeforeUnmount, onMounted, type Ref } from "vue";

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

const SELECTED_ATTRS = ["aria-checked", "aria-selected", "aria-pressed"];

/** The direct child that is checked, selected or pressed (or marked active), if any. */
export function selectedChild(container: Element): HTMLElement | null {
  for (const child of Array.from(container.children)) {
    if (
      !(child instanceof HTMLElement) ||
      child.classList.contains("selection-indicator")
    ) {
      continue;
    }
    if (SELECTED_ATTRS.some((a) => child.getAttribute(a) === "true"))
      return child;
    if (child.classList.contains("active")) return child;
  }
  return null;
}

/** Where the indicator goes, or null when it must be hidden (nothing selected, no width). */
export function indicatorBox(
  container: HTMLElement,
  child: HTMLElement | null,
): Box | null {
  if (!child || container.offsetWidth <= 0 || child.offsetWidth <= 0)
    return null;
  return {
    x: child.offsetLeft,
    y: child.offsetTop,
    width: child.offsetWidth,
    height: child.offsetHeight,
  };
}

function reducedMotion(): boolean {
  return (
    typeof matchMedia === "function" &&
    matchMedia("(prefers-reduced-motion: reduce)").matches
  );
}

/** Keeps `--selection-*` on the container in step with its selected child. */
export function useSelectionIndicator(
  container: Ref<HTMLElement | null>,
): void {
  let last: HTMLElement | null = null;
  let mutations: MutationObserver | null = null;
  let resizes: ResizeObserver | null = null;

  const update = () => {
    const el = container.value;
    if (!el) return;
    const child = selectedChild(el);
    const box = indicatorBox(el, child);
    if (!box) {
      el.dataset.indicator = "hidden";
      last = null;
      return;
    }
    const slide = last !== null && last !== child && !reducedMotion();
    el.dataset.slide = slide ? "on" : "off";
    el.style.setProperty("--selection-x", `${box.x}px`);
    el.style.setProperty("--selection-y", `${box.y}px`);
    el.style.setProperty("--selection-width", `${box.width}px`);
    el.style.setProperty("--selection-height", `${box.height}px`);
    el.dataset.indicator = "shown";
    last = child;
  };

  onMounted(() => {
    const el = container.value;
    if (!el) return;
    update();
    mutations = new MutationObserver(update);
    mutations.observe(el, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: [...SELECTED_ATTRS, "class"],
    });
    if (typeof ResizeObserver === "function") {
      resizes = new ResizeObserver(update);
      resizes.observe(el);
    }
  });
  onBeforeUnmount(() => {
    mutations?.disconnect();
    resizes?.disconnect();
  });
}
