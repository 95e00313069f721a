import { createServer, type Server, type Socket } from "node:net";
import { By, Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  choosePort,
  clearWire,
  preparePage,
  text,
  typeInto,
  waitForLed,
  waitForText,
  waitUntil,
  wireCalls,
} from "./connectionPage";
import { App } from "./harness";

// A loopback TCP server the test holds: the page connects to it as a TCP client, and every byte
// the program writes lands here.
class TcpPeer {
  private received = Buffer.alloc(0);
  private waiters: Array<() => void> = [];
  private socket: Socket | null = null;

  private constructor(private readonly server: Server) {}

  static async listen(): Promise<TcpPeer> {
    const server = createServer();
    const peer = new TcpPeer(server);
    server.on("connection", (socket) => {
      peer.socket?.destroy();
      peer.socket = socket;
      socket.on("data", (chunk: Buffer) => {
        peer.received = Buffer.concat([peer.received, chunk]);
        for (const wake of peer.waiters.splice(0)) wake();
      });
    });
    await new Promise<void>((resolve) =>
      server.listen(0, "127.0.0.1", resolve),
    );
    return peer;
  }

  get port(): number {
    const address = this.server.address();
    return typeof address === "object" && address ? address.port : 0;
  }

  // Everything received so far, and forgets it.
  take(): Buffer {
    const all = this.received;
    this.received = Buffer.alloc(0);
    return all;
  }

  // Resolves with all bytes received once `done` holds for them.
  async until(done: (bytes: Buffer) => boolean, what: string): Promise<Buffer> {
    const deadline = Date.now() + 15_000;
    while (!done(this.received)) {
      const left = deadline - Date.now();
      if (left <= 0)
        throw new Error(
          `TCP peer: ${what} never came; got ${this.received.toString("hex")}`,
        );
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    return this.received;
  }

  close(): void {
    this.socket?.destroy();
    this.server.close();
  }
}

async function setChecked(app: App, id: string, on: boolean): Promise<void> {
  const box = await byId(app, id);
  // The left panel scrolls once the network fields show their decoration; bring the box up the
  // way a user scrolls to it.
  await app.driver.executeScript(
    'arguments[0].scrollIntoView({ block: "center" })',
    box,
  );
  if ((await box.isSelected()) !== on) await box.click();
}

async function typeSend(app: App, value: string): Promise<void> {
  await typeInto(app, "sendInput", value);
}

const hex = (bytes: Buffer) => bytes.toString("hex");

// Waits for an echo or system line of the receive view (its own element) matching `pattern`.
async function waitForLine(app: App, pattern: RegExp): Promise<void> {
  await waitUntil(
    app,
    `const re = new RegExp(arguments[0]);
     return Array.from(document.querySelectorAll("#receiveArea .rx-line-own"))
       .some((l) => re.test(l.textContent));`,
    `a receive line matching ${pattern}`,
    pattern.source,
  );
}

describe("sending to a TCP peer", () => {
  let app: App;
  let peer: TcpPeer;

  beforeAll(async () => {
    peer = await TcpPeer.listen();
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app);
    await choosePort(app, "TCP-C");
    await typeInto(app, "netPort", String(peer.port));
    await (await byId(app, "connectBtn")).click();
    await waitForLed(app, true);
  });
  afterAll(async () => {
    await app?.stop();
    peer?.close();
  });

  it("sends a typed text with ADD8 and CR LF", async () => {
    await setChecked(app, "addChecksum", true);
    await setChecked(app, "appendNewline", true);
    expect(await (await byId(app, "checksumType")).getAttribute("value")).toBe(
      "sum",
    );
    expect(await (await byId(app, "newlineType")).getAttribute("value")).toBe(
      "crlf",
    );
    await typeSend(app, "abc");
    await (await byId(app, "sendBtn")).click();
    const got = await peer.until((b) => b.length >= 6, "six bytes");
    expect(hex(got)).toBe("616263260d0a");
    await waitForLine(app, /^\[TX\] abc$/);
    await waitForText(app, "sbTx", "6");
    peer.take();
  });

  it("repeats the payload every 10 ms and stops when the box is cleared", async () => {
    await setChecked(app, "addChecksum", false);
    await setChecked(app, "appendNewline", false);
    await typeSend(app, "ping");
    await typeInto(app, "autoSendInterval", "10");
    await clearWire(app);
    await (await byId(app, "autoSend")).click();
    await waitForText(app, "sendBtn", "Stop");
    await peer.until((b) => b.length >= 4 * 5, "five copies");

    await (await byId(app, "autoSend")).click();
    // The core answers the stop only after its sending thread has ended.
    await waitUntil(
      app,
      'return window.__wire.some((c) => c.cmd === "serial_auto_stop" && c.reply)',
    );
    await waitForText(app, "sendBtn", "Send");
    expect(await (await byId(app, "autoSend")).isSelected()).toBe(false);
    expect(
      (await wireCalls(app, "serial_auto_start")).map((c) => [
        c.args.data,
        c.args.intervalMs,
        c.reply?.ok,
      ]),
    ).toEqual([[[0x70, 0x69, 0x6e, 0x67], 10, true]]);

    // Markers sent after the stop: only whole copies came before them, nothing between them.
    await typeSend(app, "Z");
    await (await byId(app, "sendBtn")).click();
    await peer.until((b) => b.at(-1) === 0x5a, "the first marker");
    await typeSend(app, "Y");
    await (await byId(app, "sendBtn")).click();
    const all = (
      await peer.until((b) => b.at(-1) === 0x59, "the second marker")
    ).toString("latin1");
    expect(all).toMatch(/^(ping){5,}ZY$/);
    // Reports come in batches at 10 ms, each echoed once with its count.
    await waitForLine(app, /^\[TX\] ping ×\d+$/);
    await waitForText(app, "sbTx", String(6 + all.length));
    peer.take();
  });

  it("sends a preset by its own HEX box and keeps the rows in storage", async () => {
    await setChecked(app, "hexMode", false);
    await (await byId(app, "presetToggleBtn")).click();
    await waitUntil(
      app,
      'return document.getElementById("presetOverlay").classList.contains("shown")',
    );
    await typeInto(app, "presetData0", "AA 55");
    await setChecked(app, "presetHex0", true);
    await typeInto(app, "presetData1", "AA 55");
    await (await byId(app, "presetSend0")).click();
    await peer.until((b) => b.length >= 2, "the hexadecimal preset");
    await (await byId(app, "presetSend1")).click();
    const got = await peer.until((b) => b.length >= 7, "the text preset");
    expect(hex(got)).toBe("aa55" + hex(Buffer.from("AA 55")));
    await waitForLine(app, /^\[TX1\] AA 55 $/);
    await waitForLine(app, /^\[TX2\] AA 55$/);

    const stored = JSON.parse(
      await app.driver.executeScript<string>(
        'return localStorage.getItem("serialPresets")',
      ),
    );
    expect(stored).toHaveLength(10);
    expect(stored.slice(0, 2)).toEqual([
      { name: "", data: "AA 55", hex: true },
      { name: "", data: "AA 55", hex: false },
    ]);
    await (await byId(app, "presetCloseBtn")).click();
    expect(
      await app.driver
        .findElement(By.css("#presetOverlay"))
        .getAttribute("aria-hidden"),
    ).toBe("true");
    expect(await text(app, "sendBtn")).toBe("Send");
  });

  it("sends the send field with Ctrl+Enter from inside it", async () => {
    await setChecked(app, "addChecksum", false);
    await setChecked(app, "appendNewline", false);
    peer.take();
    const field = await byId(app, "sendInput");
    // Separate calls: WebKitWebDriver keeps Ctrl held for the rest of one call.
    await field.sendKeys(Key.chord(Key.CONTROL, "a"));
    await field.sendKeys("ping");
    await field.sendKeys(Key.chord(Key.CONTROL, Key.ENTER));
    const got = await peer.until((b) => b.length >= 4, "four bytes");
    expect(got.toString()).toBe("ping");
    await waitForLine(app, /^\[TX\] ping$/);
    // The shortcut took the key: the field gained no line break.
    expect(await field.getAttribute("value")).toBe("ping");
    peer.take();
  });
});
