import { describe, expect, it } from "vitest";
import {
  assignBinding,
  bindingText,
  defaultBindings,
  displayBinding,
  loadBindings,
  type KeyLike,
} from "./bindings";

const press = (key: string, mods: Partial<KeyLike> = {}): KeyLike => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("binding text", () => {
  it.each<[KeyLike, string]>([
    [press("Enter", { ctrlKey: true }), "Mod+Enter"],
    [press("Enter", { metaKey: true }), "Mod+Enter"],
    [press("f", { ctrlKey: true }), "Mod+F"],
    [press(",", { ctrlKey: true }), "Mod+,"],
    [press(" "), "Space"],
    [press("a"), "A"],
    [
      press("S", { ctrlKey: true, altKey: true, shiftKey: true }),
      "Mod+Alt+Shift+S",
    ],
    [press("F2"), "F2"],
    [press("ArrowUp", { shiftKey: true }), "Shift+ArrowUp"],
    [press("Shift", { shiftKey: true }), ""],
    [press("Control", { ctrlKey: true }), ""],
    [press("Alt", { altKey: true }), ""],
    [press("Meta", { metaKey: true }), ""],
    [press("Tab"), ""],
    [press("Escape"), ""],
  ])("%o gives %j", (e, text) => {
    expect(bindingText(e)).toBe(text);
  });
});

describe("conflicts", () => {
  it("takes the key from the action holding it and reports that action", () => {
    const b = defaultBindings();
    expect(assignBinding(b, "search", "Mod+O")).toBe("togglePort");
    expect(b.search).toBe("Mod+O");
    expect(b.togglePort).toBe("");
  });

  it("reports no conflict for a free key, and clearing touches nobody else", () => {
    const b = defaultBindings();
    expect(assignBinding(b, "search", "Mod+K")).toBe("");
    expect(assignBinding(b, "send", "")).toBe("");
    expect(b.send).toBe("");
    expect({ ...b, send: "Mod+Enter", search: "Mod+F" }).toEqual(
      defaultBindings(),
    );
  });
});

describe("loading stored bindings", () => {
  it.each<[string | null, Partial<ReturnType<typeof defaultBindings>>]>([
    [null, {}],
    ["not json", {}],
    ["[1,2]", {}],
    ['{"fitWave":"Space"}', { fitWave: "Space", pauseWave: "" }],
    ['{"send":"","bogus":"Mod+Q","search":5}', { send: "" }],
    ['{"clearReceive":"Mod+O"}', { clearReceive: "Mod+O", togglePort: "" }],
  ])("%j", (text, changes) => {
    expect(loadBindings(text)).toEqual({ ...defaultBindings(), ...changes });
  });
});

describe("shown binding", () => {
  it.each([
    ["Mod+Enter", false, "Ctrl+Enter"],
    ["Mod+Enter", true, "⌘+Enter"],
    ["Space", false, "Space"],
    ["", false, ""],
  ])("%s (mac %s) reads %s", (binding, mac, shown) => {
    expect(displayBinding(binding, mac)).toBe(shown);
  });
});
