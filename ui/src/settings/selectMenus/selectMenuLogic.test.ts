import { describe, expect, it } from "vitest";
import {
  menuItems,
  navigate,
  placeList,
  served,
  typeAhead,
  type MenuItem,
} from "./selectMenuLogic";

function select(html: string, host = "workspace"): HTMLSelectElement {
  document.body.innerHTML = `<div class="${host}"><select>${html}</select></div>`;
  return document.querySelector("select")!;
}

describe("drop-down list", () => {
  it("serves single-choice selects of its hosts only", () => {
    expect(served(select("<option>a</option>"))).toBe(true);
    expect(served(select("<option>a</option>", "elsewhere"))).toBe(false);
    const multi = select("<option>a</option>");
    multi.multiple = true;
    expect(served(multi)).toBe(false);
    document.body.innerHTML =
      '<div class="settings-panel"><div class="inline-choices"><select><option>a</option></select></div></div>';
    expect(served(document.querySelector("select")!)).toBe(false);
  });

  it("puts group headings before their first option", () => {
    const s = select(
      '<option value="s">System</option><optgroup label="Light"><option>Snow</option></optgroup><optgroup label="Dark"><option disabled>Graphite</option></optgroup>',
    );
    expect(menuItems(s)).toEqual([
      { index: 0, label: "System", disabled: false },
      { index: -1, label: "Light", disabled: true },
      { index: 1, label: "Snow", disabled: false },
      { index: -1, label: "Dark", disabled: true },
      { index: 2, label: "Graphite", disabled: true },
    ]);
  });

  it.each([
    [
      { left: 10, top: 100, bottom: 130, width: 200 },
      800,
      { top: 134, bottom: null, maxHeight: 280 },
    ],
    [
      { left: 10, top: 600, bottom: 630, width: 200 },
      800,
      { top: null, bottom: 204, maxHeight: 280 },
    ],
    [
      { left: 10, top: 100, bottom: 130, width: 200 },
      300,
      { top: 134, bottom: null, maxHeight: 154 },
    ],
    [
      { left: 10, top: 20, bottom: 50, width: 200 },
      120,
      { top: 54, bottom: null, maxHeight: 54 },
    ],
  ])("places %o in a %i px window", (rect, height, expected) => {
    expect(placeList(rect, { width: 1000, height })).toMatchObject({
      ...expected,
      left: 10,
      minWidth: 200,
      maxWidth: 978,
    });
  });

  const items: MenuItem[] = Array.from({ length: 10 }, (_, i) => ({
    index: i,
    label: ["Apple", "Apricot", "Banana"][i] ?? `Item ${i}`,
    disabled: i === 1,
  }));

  it.each([
    ["ArrowDown", 0, 2],
    ["ArrowUp", 2, 0],
    ["ArrowUp", 0, 0],
    ["PageDown", 0, 8],
    ["PageDown", 8, 9],
    ["PageUp", 9, 2],
    ["Home", 5, 0],
    ["End", 0, 9],
    ["x", 0, null],
  ])("%s from %i makes %s active", (key, from, to) => {
    expect(navigate(items, from, key)).toBe(to);
  });

  it("finds the first enabled option starting with the typed text", () => {
    expect(typeAhead(items, "ap")).toBe(0);
    expect(typeAhead(items, "APR")).toBeNull();
    expect(typeAhead(items, "b")).toBe(2);
  });
});
