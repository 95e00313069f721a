// Minimises and shows the test document the way the web view reports it: the visibility state
// changes, then "visibilitychange" fires.

export function setPageHidden(hidden: boolean): void {
  Object.defineProperty(document, "visibilityState", {
    configurable: true,
    get: () => (hidden ? "hidden" : "visible"),
  });
  document.dispatchEvent(new Event("visibilitychange"));
}
