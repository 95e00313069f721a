// Page helpers for the chart tests: element texts and attributes, waiting on page conditions.
import { By } from "selenium-webdriver";
import type { App } from "./harness";

export async function click(app: App, selector: string): Promise<void> {
  await app.driver.findElement(By.css(selector)).click();
}

// Runs `script` (an expression over the page) until it returns a truthy value; returns it.
export async function waitFor<T>(
  app: App,
  script: string,
  timeoutMs = 15_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    last = await app.driver.executeScript(`return (${script});`);
    if (last) return last as T;
    if (Date.now() > deadline)
      throw new Error(
        `page condition never held: ${script} (last: ${JSON.stringify(last)})`,
      );
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function textOf(app: App, selector: string): Promise<string> {
  return app.driver.executeScript<string>(
    `const el = document.querySelector(arguments[0]); return el ? el.textContent.trim() : "";`,
    selector,
  );
}
