// When the system keeps a serial port from the program: a port held by another process names
// that process, in the toast and in the receive log.
import { spawn, type ChildProcess } from "node:child_process";
import { By } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  byId,
  ledConnected,
  preparePage,
  typeInto,
  waitForText,
  waitUntil,
} from "./connectionPage";
import { App } from "./harness";
import { PtyPeer } from "./pty";

// Another program holding the port the way serial programs do: an exclusive lock on the node,
// kept until the test ends the holder's input.
async function holdPort(path: string): Promise<ChildProcess> {
  const holder = spawn(
    "flock",
    ["--nonblock", path, "-c", "echo held; exec cat >/dev/null"],
    { stdio: ["pipe", "pipe", "inherit"] },
  );
  await new Promise<void>((resolve, reject) => {
    holder.once("exit", (code) => reject(new Error(`flock exited: ${code}`)));
    holder.stdout!.on("data", (chunk: Buffer) => {
      if (chunk.toString().includes("held")) resolve();
    });
  });
  return holder;
}

describe("a serial port held by another program", () => {
  let app: App;
  let peer: PtyPeer;
  let holder: ChildProcess;

  beforeAll(async () => {
    peer = await PtyPeer.open();
    holder = await holdPort(peer.path);
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await preparePage(app);
  });
  afterAll(async () => {
    holder?.stdin?.end();
    peer?.close();
    await app?.stop();
  });

  it("names the holder when the open is refused", async () => {
    await (await byId(app, "portCombo")).click();
    await waitUntil(
      app,
      `const item = document.querySelector('#portComboMenu [data-value="PATH"]');
       return item && item.offsetParent !== null`,
    );
    await (
      await app.driver.findElement(By.css('#portComboMenu [data-value="PATH"]'))
    ).click();
    await waitForText(app, "portComboText", "Device path");
    await typeInto(app, "devicePathInput", peer.path);
    await (await byId(app, "connectBtn")).click();

    const hint = `The port is held by flock (process ${holder.pid}): close or stop that program first.`;
    const toast = `Failed to open ${peer.path}: port is already in use. ${hint}`;
    await waitUntil(
      app,
      'return Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent === arguments[0])',
      toast,
      toast,
    );
    await waitUntil(
      app,
      'return document.getElementById("receiveArea").textContent.includes(arguments[0])',
      hint,
      hint,
    );
    expect(await ledConnected(app)).toBe(false);
  });
});
