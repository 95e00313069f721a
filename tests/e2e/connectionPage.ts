// The connection panel as the end-to-end tests drive it: the page in English, a record of every
// command the page sends with its reply, and the device list with extra ports.
//
// udev does not list pseudo-terminals (nor a path that does not exist), so the test adds the
// ports it holds to the page's listing replies; opening them goes to the core as usual.
import { By, Key, type WebElement } from "selenium-webdriver";
import type { App } from "./harness";

export interface WireCall {
  cmd: string;
  args: Record<string, unknown>;
  reply: { ok: boolean; value?: unknown; error?: { code: string } } | null;
}

export interface ListedPort {
  path: string;
  manufacturer?: string | null;
  friendlyName?: string | null;
  vendorId?: string | null;
  productId?: string | null;
}

// Switches the page to English (a reload), then records the wire and adds `extraPorts`.
export async function preparePage(
  app: App,
  extraPorts: ListedPort[] = [],
): Promise<void> {
  await app.reload('localStorage.setItem("serialLang", "en")');
  await waitUntil(app, 'return !!document.getElementById("connectBtn")');
  await app.driver.executeScript(
    `const ports = arguments[0];
     const handler = window.webkit.messageHandlers.quillon;
     const send = handler.postMessage.bind(handler);
     window.__wire = [];
     handler.postMessage = (text) => {
       const message = JSON.parse(text);
       const call = { cmd: message.cmd, args: message.args, reply: null };
       window.__wire.push(call);
       return send(text).then((replyText) => {
         const reply = JSON.parse(replyText);
         if (message.cmd === "serial_list" && reply.ok) reply.value = reply.value.concat(ports);
         call.reply = reply;
         return JSON.stringify(reply);
       });
     };`,
    extraPorts,
  );
}

// Polls a script in the page until it returns something truthy; fails with `what` after 15 s.
export async function waitUntil<T>(
  app: App,
  script: string,
  what: string | (() => Promise<string>) = script,
  ...args: unknown[]
): Promise<T> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const value = await app.driver.executeScript<T>(script, ...args);
    if (value) return value;
    if (Date.now() > deadline) {
      const told = typeof what === "string" ? what : await what();
      throw new Error(`never came: ${told}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function wire(app: App): Promise<WireCall[]> {
  return app.driver.executeScript<WireCall[]>("return window.__wire");
}

export async function clearWire(app: App): Promise<void> {
  await app.driver.executeScript("window.__wire = []");
}

// The settled calls of one command, in order.
export async function wireCalls(app: App, cmd: string): Promise<WireCall[]> {
  return (await wire(app)).filter((c) => c.cmd === cmd && c.reply !== null);
}

export async function text(app: App, id: string): Promise<string> {
  return app.driver.executeScript<string>(
    "return document.getElementById(arguments[0]).textContent.trim()",
    id,
  );
}

export async function waitForText(
  app: App,
  id: string,
  expected: string,
): Promise<void> {
  await waitUntil(
    app,
    "return document.getElementById(arguments[0]).textContent.trim() === arguments[1]",
    async () =>
      `#${id} reading "${expected}" (it reads "${await text(app, id)}")`,
    id,
    expected,
  );
}

export async function ledConnected(app: App): Promise<boolean> {
  return app.driver.executeScript<boolean>(
    'return document.getElementById("portLed").classList.contains("connected")',
  );
}

export async function waitForLed(app: App, connected: boolean): Promise<void> {
  await waitUntil(
    app,
    'return document.getElementById("portLed").classList.contains("connected") === arguments[0]',
    `LED ${connected ? "on" : "off"}`,
    connected,
  );
}

export async function toasts(app: App): Promise<string[]> {
  return app.driver.executeScript<string[]>(
    'return Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent)',
  );
}

export async function byId(app: App, id: string): Promise<WebElement> {
  return app.driver.findElement(By.id(id));
}

// Opens the device menu and clicks the entry with this list value.
export async function choosePort(app: App, value: string): Promise<void> {
  await (await byId(app, "portCombo")).click();
  const item = await app.driver.wait(async () => {
    const found = await app.driver.findElements(
      By.css(`#portComboMenu [data-value="${value}"]`),
    );
    return found.length > 0 && (await found[0].isDisplayed()) ? found[0] : null;
  }, 15_000);
  await item!.click();
  await waitForText(app, "portComboText", value);
}

// Replaces a text field's content the way a user does, which fires one change.
export async function typeInto(
  app: App,
  id: string,
  value: string,
): Promise<void> {
  const field = await byId(app, id);
  // Separate calls: WebKitWebDriver keeps Ctrl held for the rest of one call.
  await field.sendKeys(Key.chord(Key.CONTROL, "a"));
  await field.sendKeys(value, Key.TAB);
}

export async function chooseOption(
  app: App,
  selectId: string,
  value: string,
): Promise<void> {
  await app.driver
    .findElement(By.css(`#${selectId} option[value="${value}"]`))
    .click();
}
