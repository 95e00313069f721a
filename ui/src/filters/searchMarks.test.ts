import { afterEach, describe, expect, it } from "vitest";
import { setHighlighted } from "./highlight";
import {
  searchPattern,
  SearchMarks,
  searchStatText,
  stepIndex,
} from "./searchMarks";

function area(lines: string[]): HTMLElement {
  const el = document.createElement("div");
  for (const text of lines) {
    const line = document.createElement("span");
    line.className = "rx-line";
    line.textContent = text;
    el.appendChild(line);
  }
  document.body.appendChild(el);
  return el;
}

function searcher() {
  const stats: string[] = [];
  const revealed: HTMLElement[] = [];
  const marks = new SearchMarks({
    stat: (t) => stats.push(t),
    reveal: (el) => revealed.push(el),
  });
  return { marks, stats, revealed };
}

afterEach(() => document.body.replaceChildren());

describe("the search", () => {
  it("takes the keyword literally, without case", () => {
    const el = area(["a.b axb", "A.B"]);
    const { marks, stats } = searcher();
    marks.run(el, "a.b");
    expect(marks.hits.map((h) => h.textContent)).toEqual(["a.b", "A.B"]);
    expect(stats.at(-1)).toBe("1/2");
    expect(searchPattern("(x")!.test("a(x")).toBe(true);
  });

  it("steps through hits wrapping around, and Shift+Enter from the first goes to the last", () => {
    const el = area(["one hit", "two hit hit"]);
    const { marks, stats, revealed } = searcher();
    marks.run(el, "hit");
    expect(stats.at(-1)).toBe("1/3");
    marks.step(-1);
    expect(stats.at(-1)).toBe("3/3");
    expect(marks.current?.classList.contains("current")).toBe(true);
    expect(el.querySelectorAll("mark.current")).toHaveLength(1);
    marks.step(1);
    expect(stats.at(-1)).toBe("1/3");
    expect(revealed).toHaveLength(3);
  });

  it("marks across the pieces of a line that holds filter highlights", () => {
    const el = area([""]);
    const line = el.firstElementChild as HTMLElement;
    setHighlighted(line, "Error: OK", [[0, 3]], 500);
    const { marks } = searcher();
    marks.run(el, "ror: o");
    // One hit, in two marks: inside "Err" and in the plain text after it.
    expect(marks.hits).toHaveLength(1);
    expect(el.querySelectorAll("mark.search-hit")).toHaveLength(2);
    expect(line.textContent).toBe("Error: OK");
    marks.end();
    expect(el.querySelectorAll("mark.search-hit")).toHaveLength(0);
    expect(line.textContent).toBe("Error: OK");
    expect(line.querySelectorAll("mark.filter-hit")).toHaveLength(1);
  });

  it("reads 0/0 for a keyword that finds nothing, and nothing without keyword", () => {
    const el = area(["abc"]);
    const { marks, stats } = searcher();
    marks.run(el, "zzz");
    expect(stats.at(-1)).toBe("0/0");
    marks.run(el, "");
    expect(stats.at(-1)).toBe("");
  });

  it("marks a new line, making its hit current only when there was none, without scrolling", () => {
    const el = area(["nothing"]);
    const { marks, stats, revealed } = searcher();
    marks.run(el, "new");
    expect(stats.at(-1)).toBe("0/0");
    const line = area(["a new line"]).firstElementChild as HTMLElement;
    el.appendChild(line);
    marks.markLine(line);
    expect(stats.at(-1)).toBe("1/1");
    expect(revealed).toHaveLength(0);
  });

  it("drops hits of lines that left the area and counts the position again", () => {
    const el = area(["x1", "x2", "x3"]);
    const { marks, stats } = searcher();
    marks.run(el, "x");
    marks.step(2);
    el.firstElementChild!.remove();
    marks.dropVanished();
    expect(stats.at(-1)).toBe("2/2");
    expect(marks.current?.parentElement?.textContent).toBe("x3");
  });

  it("re-collects after lines changed in place, keeping the current hit", () => {
    const el = area(["ab", "ab", "ab"]);
    const { marks, stats } = searcher();
    marks.run(el, "ab");
    marks.step(2);
    const first = el.firstElementChild as HTMLElement;
    first.textContent = "ab ab";
    marks.recollect();
    expect(marks.hits).toHaveLength(4);
    expect(stats.at(-1)).toBe("4/4");
  });
});

describe("search counters", () => {
  it.each([
    [false, -1, 0, ""],
    [true, -1, 0, "0/0"],
    [true, 1, 3, "2/3"],
  ])("active %s, index %i of %i reads %j", (active, index, count, text) => {
    expect(searchStatText(active, index, count)).toBe(text);
  });

  it.each([
    [0, -1, 3, 2],
    [2, 1, 3, 0],
    [-1, 1, 3, 0],
    [-1, -1, 3, 2],
    [0, 1, 0, -1],
  ])("from %i by %i of %i gives %i", (index, delta, count, next) => {
    expect(stepIndex(index, delta, count)).toBe(next);
  });
});
