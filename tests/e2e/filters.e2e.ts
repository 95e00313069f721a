import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  choosePort,
  preparePage,
  text,
  waitForLed,
  waitForText,
  waitUntil,
} from "./connectionPage";
import type { App } from "./harness";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

const PANE = ".filter-pane:not([hidden])";

// The active filter view's text, line by line; frames that can no longer change share elements.
async function viewLines(app: App): Promise<string[]> {
  const text = await app.driver.executeScript<string>(
    "return document.querySelector(arguments[0] + ' .filter-area').textContent",
    PANE,
  );
  return text.split("\n").filter((l) => l !== "");
}

const VIEW_LINES = `Array.from(document.querySelector(arguments[0] + " .filter-area").textContent.split("\\n")).filter((l) => l !== "")`;

async function connect(app: App, sim: Simulator): Promise<void> {
  await preparePage(app, [{ path: sim.endpoint }]);
  await choosePort(app, sim.endpoint);
  await (await byId(app, "connectBtn")).click();
  await waitForLed(app, true);
}

async function filterField(app: App) {
  return app.driver.findElement(By.css(`${PANE} .filter-input`));
}

async function box(app: App, name: "case" | "regex" | "invert") {
  await app.driver
    .findElement(By.css(`${PANE} .filter-box[data-box="${name}"]`))
    .click();
}

describe("filter views over a streaming device", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    // Five lines a second, each its own frame under the 100 ms idle timeout.
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream text --rate 5",
    ));
    await connect(app, sim);
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("shows only the lines that match while data streams, with the hits marked", async () => {
    await (await byId(app, "addFilterBtn")).click();
    await waitUntil(
      app,
      `return document.querySelector(${JSON.stringify(PANE)})`,
    );
    expect(
      await app.driver.executeScript(
        'return Array.from(document.querySelectorAll("#rxTabs .rx-tab-name"), (t) => t.textContent)',
      ),
    ).toEqual(["main", "Filter 1"]);
    await box(app, "regex");
    await (await filterField(app)).sendKeys("^line \\d*[02468] ");
    // Lines keep arriving. Typing may apply a part of the expression first, so the wait is for
    // the whole one: the newest four lines all even.
    await waitUntil(
      app,
      `const lines = ${VIEW_LINES};
       return lines.length >= 4 && lines.slice(-4).every((l) => /^line \\d*[02468] t=[\\d.]+s$/.test(l));`,
      "four even lines in the filter view",
      PANE,
    );
    const lines = await viewLines(app);
    // Lines sent before the port opened arrive together, as one frame.
    expect(lines[0]).toMatch(/^line \d*[02468] t=/);
    // That frame's lines are numbered one after another; every line after it is even.
    const number = (l: string) => Number(/^line (\d+) /.exec(l)?.[1]);
    let first = 1;
    while (
      first < lines.length &&
      number(lines[first]) === number(lines[0]) + first
    )
      first++;
    for (const line of lines.slice(first))
      expect(line).toMatch(/^line \d*[02468] t=[\d.]+s$/);
    const marks = await app.driver.executeScript<string[]>(
      `return Array.from(document.querySelectorAll(arguments[0] + " mark.filter-hit"), (m) => m.textContent)`,
      PANE,
    );
    expect(marks.length).toBeGreaterThanOrEqual(4);
    for (const m of marks) expect(m).toMatch(/^line \d*[02468] $/);
    // The counter reads shown/total frames; the main view still has the odd lines.
    const [shown, total] = (
      await app.driver.executeScript<string>(
        `return document.querySelector(arguments[0] + " .filter-counter").textContent`,
        PANE,
      )
    )
      .split("/")
      .map(Number);
    expect(shown).toBeGreaterThanOrEqual(4);
    expect(total).toBeGreaterThan(shown);
    expect(
      await app.driver.executeScript<string>(
        'return document.getElementById("receiveArea").textContent',
      ),
    ).toMatch(/line \d*[13579] t=/);
  });

  it("shows the other lines once inverted, without marks", async () => {
    await box(app, "invert");
    await waitUntil(
      app,
      `const lines = ${VIEW_LINES};
       return lines.length >= 3 && lines.slice(-3).every((l) => /^line \\d*[13579] t=[\\d.]+s$/.test(l));`,
      "odd lines in the inverted view",
      PANE,
    );
    expect(
      await app.driver.executeScript(
        `return document.querySelectorAll(arguments[0] + " mark.filter-hit").length`,
        PANE,
      ),
    ).toBe(0);
    await box(app, "invert");
  });

  it("marks a bad expression in place and shows every line", async () => {
    const field = await filterField(app);
    await field.sendKeys(Key.chord(Key.CONTROL, "a"));
    await field.sendKeys("line (");
    await waitUntil(
      app,
      `return document.querySelector(arguments[0] + " .filter-input").classList.contains("filter-error")`,
      "the field's error look",
      PANE,
    );
    const message = await app.driver
      .findElement(By.css(`${PANE} .filter-message`))
      .getText();
    expect(message).toMatch(/^Invalid regular expression: /);
    await waitUntil(
      app,
      `const lines = ${VIEW_LINES};
       return lines.some((l) => /^line \\d*[13579] /.test(l)) && lines.some((l) => /^line \\d*[02468] /.test(l));`,
      "odd and even lines in the view",
      PANE,
    );
    expect(
      await app.driver.executeScript<string>(
        `return document.querySelector(arguments[0] + " .filter-counter").textContent`,
        PANE,
      ),
    ).toBe("");
  });

  it("renames a tab by double-click; Escape keeps the old name", async () => {
    const name = async () =>
      app.driver.executeScript<string>(
        "return document.querySelector(\"#rxTabs .rx-tab[data-view='v1'] .rx-tab-name\").textContent",
      );
    const rename = async (keys: string[]) => {
      const before = await name();
      const label = await app.driver.findElement(
        By.css('#rxTabs .rx-tab[data-view="v1"] .rx-tab-name'),
      );
      await app.driver.actions().doubleClick(label).perform();
      const field = await app.driver.findElement(
        By.css("#rxTabs .rx-tab-rename"),
      );
      expect(await field.getAttribute("value")).toBe(before);
      await field.sendKeys(Key.chord(Key.CONTROL, "a"));
      await field.sendKeys(...keys);
      await waitUntil(
        app,
        'return !document.querySelector("#rxTabs .rx-tab-rename")',
        "the name field gone",
      );
    };
    await rename(["  evens ", Key.ENTER]);
    expect(await name()).toBe("evens");
    await rename(["other", Key.ESCAPE]);
    expect(await name()).toBe("evens");
  });

  it("closes the active view and goes back to main", async () => {
    await app.driver
      .findElement(By.css('#rxTabs .rx-tab[data-view="v1"] .rx-tab-close'))
      .click();
    await waitUntil(
      app,
      'return !document.querySelector(".filter-pane")',
      "no filter view",
    );
    expect(
      await app.driver.executeScript(
        'return [document.getElementById("receiveArea").hidden, document.querySelector("#rxTabs .rx-tab.active").dataset.view, document.querySelectorAll("#rxTabs .rx-tab-close").length]',
      ),
    ).toEqual([false, "main", 0]);
  });
});

describe("searching the received text", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
    ));
    await connect(app, sim);
    const lines =
      "alpha one\nsome a.b here\nbeta axb\nalpha two\nALPHA three\n";
    for (const line of lines.split(/(?<=\n)/)) {
      expect(
        await app.invoke("serial_write", { data: [...Buffer.from(line)] }),
      ).toEqual({
        ok: true,
        value: null,
      });
      await waitUntil(
        app,
        'return document.getElementById("receiveArea").textContent.endsWith(arguments[0])',
        `the line ${JSON.stringify(line)} shown`,
        line,
      );
    }
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("counts the hits and steps through them with Enter, Shift+Enter and the buttons", async () => {
    await (await byId(app, "rxSearchBtn")).click();
    await waitUntil(app, 'return !document.getElementById("searchBar").hidden');
    expect(
      await app.driver.executeScript("return document.activeElement.id"),
    ).toBe("searchInput");
    await (await byId(app, "searchInput")).sendKeys("alpha");
    await waitForText(app, "searchStat", "1/3");
    const current = () =>
      app.driver.executeScript<string>(
        'return document.querySelector("#receiveArea mark.search-hit.current").parentElement.textContent',
      );
    expect(await current()).toMatch(/^alpha one\n/);
    const input = await byId(app, "searchInput");
    await input.sendKeys(Key.chord(Key.SHIFT, Key.ENTER));
    await waitForText(app, "searchStat", "3/3");
    await input.sendKeys(Key.ENTER);
    await waitForText(app, "searchStat", "1/3");
    await (await byId(app, "searchNextBtn")).click();
    await waitForText(app, "searchStat", "2/3");
    await (await byId(app, "searchPrevBtn")).click();
    await waitForText(app, "searchStat", "1/3");
    expect(
      await app.driver.executeScript(
        'return Array.from(document.querySelectorAll("#receiveArea mark.search-hit"), (m) => m.textContent)',
      ),
    ).toEqual(["alpha", "alpha", "ALPHA"]);
  });

  it("takes the keyword literally, marks new lines, and closes with Escape", async () => {
    const input = await byId(app, "searchInput");
    await input.sendKeys(Key.chord(Key.CONTROL, "a"));
    await input.sendKeys("a.b");
    await waitForText(app, "searchStat", "1/1");
    expect(
      await app.driver.executeScript(
        'return document.querySelector("#receiveArea mark.search-hit").textContent',
      ),
    ).toBe("a.b");
    await app.invoke("serial_write", { data: [...Buffer.from("late a.b\n")] });
    await waitForText(app, "searchStat", "1/2");
    await input.sendKeys(Key.ESCAPE);
    await waitUntil(app, 'return document.getElementById("searchBar").hidden');
    expect(
      await app.driver.executeScript(
        'return document.querySelectorAll("#receiveArea mark.search-hit").length',
      ),
    ).toBe(0);
    expect(await text(app, "searchStat")).toBe("");
  });

  it("opens the search with Ctrl+F and shows or hides the data stream with Ctrl+J", async () => {
    const body = await app.driver.findElement({ css: "body" });
    await body.sendKeys(Key.chord(Key.CONTROL, "f"));
    await waitUntil(app, 'return !document.getElementById("searchBar").hidden');
    expect(
      await app.driver.executeScript("return document.activeElement.id"),
    ).toBe("searchInput");
    await (await byId(app, "searchInput")).sendKeys(Key.ESCAPE);
    await waitUntil(app, 'return document.getElementById("searchBar").hidden');
    const streamShown =
      'const p = document.getElementById("streamPanel"); return !!p && p.offsetParent !== null';
    await body.sendKeys(Key.chord(Key.CONTROL, "j"));
    await waitUntil(app, streamShown);
    await body.sendKeys(Key.chord(Key.CONTROL, "j"));
    await waitUntil(app, `return !(() => { ${streamShown} })()`);
  });

  it("searches the active filter view", async () => {
    await (await byId(app, "addFilterBtn")).click();
    await waitUntil(
      app,
      `return document.querySelector(${JSON.stringify(PANE)})`,
    );
    await (await filterField(app)).sendKeys("alpha");
    await waitUntil(
      app,
      `return document.querySelector(arguments[0] + " .filter-counter").textContent.startsWith("3/")`,
      "three alpha frames",
      PANE,
    );
    await (await byId(app, "rxSearchBtn")).click();
    await (
      await byId(app, "searchInput")
    ).sendKeys(Key.chord(Key.CONTROL, "a"));
    await (await byId(app, "searchInput")).sendKeys("two");
    await waitForText(app, "searchStat", "1/1");
    expect(
      await app.driver.executeScript(
        `return document.querySelector(arguments[0] + " mark.search-hit.current").textContent`,
        PANE,
      ),
    ).toBe("two");
  });
});
