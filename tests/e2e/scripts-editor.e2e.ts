import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { text, waitForText, waitUntil } from "./connectionPage";
import type { App } from "./harness";
import {
  area,
  click,
  connectWithScripts,
  useScript,
  waitForArea,
} from "./scriptsPage";
import type { Simulator } from "./sim";
import { startWithSimulator, stopWithSimulator } from "./simSession";

// Replaces the editor's whole text through the browser's own editing commands, which reach the
// editor as input events, as typing does.
async function typeCode(app: App, code: string): Promise<void> {
  await app.driver.executeScript(
    `const content = document.querySelector("#settingsPanel .cm-content");
     content.focus();
     document.execCommand("selectAll");
     document.execCommand("insertText", false, arguments[0]);`,
    code,
  );
  await waitUntil(
    app,
    'return document.querySelector("#settingsPanel .cm-content").innerText.replace(/\\s+/g, "") === arguments[0]',
    async () =>
      `the editor holding ${JSON.stringify(code)} (it holds ${JSON.stringify(await editorText(app))})`,
    code.replace(/\s+/g, ""),
  );
}

async function stored(
  app: App,
): Promise<Array<{ id: string; name: string; code: string }>> {
  return JSON.parse(
    await app.driver.executeScript<string>(
      'return localStorage.getItem("serial.frameScripts.v1")',
    ),
  );
}

async function editorText(app: App): Promise<string> {
  return app.driver.executeScript<string>(
    'return document.querySelector("#settingsPanel .cm-content")?.innerText ?? ""',
  );
}

// Waits until the element with `id` exists and its text matches; fails showing what it reads.
async function waitForMatch(
  app: App,
  id: string,
  pattern: RegExp,
): Promise<string> {
  const read = () =>
    app.driver.executeScript<string>(
      'const el = document.getElementById(arguments[0]); return el ? el.textContent.trim() : "<none>"',
      id,
    );
  await waitUntil(
    app,
    `const el = document.getElementById(arguments[0]);
     return !!el && new RegExp(arguments[1], arguments[2]).test(el.textContent.trim())`,
    async () =>
      `#${id} matching ${pattern} (it reads ${JSON.stringify(await read())}; the editor holds ${JSON.stringify(await editorText(app))})`,
    id,
    pattern.source,
    pattern.flags,
  );
  return read();
}

describe("writing, testing and choosing a frame script in the editor", () => {
  let app: App;
  let sim: Simulator;

  beforeAll(async () => {
    ({ app, sim } = await startWithSimulator(
      "--device pty --stream none --echo",
    ));
    await connectWithScripts(app, sim.endpoint, null);
    await click(app, "hexDisplay");
    await app.driver.findElement(By.css("#rxScriptEditRow button")).click();
    await waitUntil(
      app,
      'return !!document.querySelector("#settingsPanel .cm-editor")',
    );
  });
  afterAll(() => stopWithSimulator(app, sim));

  it("opens on the script in use and test-runs it on its sample", async () => {
    expect(
      await app.driver.findElement(By.id("fsxName")).getAttribute("value"),
    ).toBe("Line CRLF");
    await click(app, "fsxRun");
    await waitForMatch(app, "fsxResultCount", /^3 frames, 0 bytes dropped$/);
    expect(await text(app, "fsxFrames")).toMatch(
      /#1\s*41 3D 31 0D 0A\s*#2\s*42 3D 32 0D 0A\s*#3\s*43/,
    );
  });

  it("refuses to save code without a frame function, and stores nothing", async () => {
    await click(app, "fsxNew");
    await waitUntil(
      app,
      'return document.getElementById("fsxName").value === "New script"',
    );
    const before = await stored(app);
    await typeCode(app, "var x = 1;");
    await waitForText(app, "fsxUnsaved", "Unsaved");
    await click(app, "fsxSave");
    await waitForMatch(app, "fsxStatus", /frame\(buf\) is not defined/);
    expect(await stored(app)).toEqual(before);
  });

  it("marks a syntax error at its line while typing", async () => {
    await typeCode(app, "function frame(buf) {\n\nreturn (;");
    await waitForMatch(app, "fsxStatus", /^Line 3, col \d+: .*SyntaxError/);
    await waitUntil(
      app,
      'return !!document.querySelector("#settingsPanel .cm-lintRange-error")',
    );
  });

  it("keeps strict-mode parsing for code that asks for it", async () => {
    // "let" is a fine variable name in sloppy code and a syntax error in strict code.
    await typeCode(app, "'use strict';\nvar let = 1;");
    await waitForMatch(app, "fsxStatus", /^Line 2, col \d+: .*SyntaxError/);
    // Without the directive the same declaration parses; the status keeps only the last save's error.
    await typeCode(app, "var let = 1;\nfunction frame(b) { return 0; }");
    await waitForMatch(
      app,
      "fsxStatus",
      /^Line \d+, col \d+: Error: .*is not defined$/,
    );
  });

  it("stops a test run that never ends after a second", async () => {
    await typeCode(app, "function frame(b) { for (;;) {} }");
    await app.driver.findElement(By.id("fsxSample")).sendKeys("01 02");
    await click(app, "fsxRun");
    await waitForMatch(app, "fsxStatus", /^Line 0, col 0: timeout$/);
  });

  it("saves a new script, uses it for receiving, and frames by it", async () => {
    // Pairs of bytes: each frame is two bytes long.
    await typeCode(
      app,
      "function frame(buf) { return buf.length >= 2 ? 2 : 0; }",
    );
    await click(app, "fsxSave");
    await waitUntil(app, 'return !document.getElementById("fsxUnsaved")');
    // The earlier failed save's error goes with this save.
    await waitForMatch(app, "fsxStatus", /^$/);
    const saved = await stored(app);
    expect(saved.at(-1)!.code).toBe(
      "function frame(buf) { return buf.length >= 2 ? 2 : 0; }",
    );
    await click(app, "fsxUse");
    await waitForText(app, "fsxUse", "In use");
    await click(app, "settingsCloseBtn");
    // The dialog's veil takes clicks until its closing motion has ended.
    await waitUntil(
      app,
      'const v = document.querySelector(".settings-veil"); return !v || getComputedStyle(v).display === "none"',
    );
    expect(
      await app.driver.executeScript(
        'return document.getElementById("frameScriptId").value',
      ),
    ).toBe(saved.at(-1)!.id);

    await click(app, "clearDataBtn");
    const reply = await app.invoke("serial_write", { data: [1, 2, 3, 4, 5] });
    expect(reply).toEqual({ ok: true, value: null });
    await waitForArea(app, /01 02 \n03 04 \n05 \n$/);
    expect(await area(app)).toBe("01 02 \n03 04 \n05 \n");
    await useScript(app, "crlf");
  });
});
