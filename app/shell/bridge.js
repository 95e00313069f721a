// Injected at document start into every page of ours. Defines window.__quillon, the page's only
// way to reach the core; its presence is the page's in-shell flag.
(() => {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillon;
  if (!handler) return;
  const listeners = new Map();
  const bridge = {
    // Resolves with the reply envelope {ok, value} | {ok: false, error} | {ok: false, invalid}.
    invoke(cmd, args) {
      const text = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
      return handler.postMessage(text).then((reply) => JSON.parse(reply));
    },
    // Registers a listener for a core event; returns the function that removes it.
    listen(name, fn) {
      let set = listeners.get(name);
      if (!set) listeners.set(name, (set = new Set()));
      set.add(fn);
      return () => set.delete(fn);
    },
    // Called by the core with the parsed payload.
    emit(name, payload) {
      const set = listeners.get(name);
      if (!set) return;
      for (const fn of Array.from(set)) {
        try {
          fn(payload);
        } catch (e) {
          console.error(e);
        }
      }
    },
  };
  Object.defineProperty(window, "__quillon", { value: Object.freeze(bridge), writable: false });
})();
