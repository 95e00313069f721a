// The receive area and the framing controls as the frame-script tests drive them.
import { expect } from "vitest";
import {
  byId,
  chooseOption,
  choosePort,
  preparePage,
  waitForLed,
  waitUntil,
} from "./connectionPage";
import type { App } from "./harness";

export interface StoredScript {
  id: string;
  name: string;
  code: string;
  sample?: string;
}

const AREA = 'document.getElementById("receiveArea").textContent';

export async function area(app: App): Promise<string> {
  return app.driver.executeScript<string>(`return ${AREA}`);
}

export async function waitForArea(app: App, pattern: RegExp): Promise<string> {
  await waitUntil(
    app,
    `return new RegExp(arguments[0], arguments[1]).test(${AREA})`,
    async () =>
      `receive area matching ${pattern} (it holds ${JSON.stringify((await area(app)).slice(-600))})`,
    pattern.source,
    pattern.flags,
  );
  return area(app);
}

export async function click(app: App, id: string): Promise<void> {
  await (await byId(app, id)).click();
}

/**
 * Stores the scripts (the first one active; null: none stored, so the page starts with its
 * examples), reloads in English, turns Script framing on and opens `endpoint`.
 */
export async function connectWithScripts(
  app: App,
  endpoint: string,
  scripts: readonly StoredScript[] | null,
): Promise<void> {
  await app.driver.executeScript(
    `if (arguments[0] === null) {
       localStorage.removeItem("serial.frameScripts.v1");
       localStorage.removeItem("serial.frameScripts.active");
     } else {
       localStorage.setItem("serial.frameScripts.v1", arguments[0]);
       localStorage.setItem("serial.frameScripts.active", arguments[1]);
     }`,
    scripts && JSON.stringify(scripts),
    scripts?.[0]?.id ?? "",
  );
  await preparePage(app, [{ path: endpoint }]);
  await chooseOption(app, "frameMode", "script");
  await waitUntil(app, 'return !!document.getElementById("frameScriptId")');
  await choosePort(app, endpoint);
  await click(app, "connectBtn");
  await waitForLed(app, true);
  await waitForArea(app, /Port opened/);
}

export async function useScript(app: App, id: string): Promise<void> {
  await chooseOption(app, "frameScriptId", id);
  expect(
    await app.driver.executeScript(
      'return document.getElementById("frameScriptId").value',
    ),
  ).toBe(id);
}

/** The area as laid out: system lines are elements of their own, each on its own line. */
export async function shownText(app: App): Promise<string> {
  return app.driver.executeScript<string>(
    'return document.getElementById("receiveArea").innerText',
  );
}

/** The system lines announcing a script failure. */
export async function failureLines(app: App): Promise<string[]> {
  return (await shownText(app))
    .split("\n")
    .filter((line) => line.includes("Frame script failed"));
}
