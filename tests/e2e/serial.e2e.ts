import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App, lineConfig } from "./harness";
import { PtyPeer } from "./pty";

const config = lineConfig(115200);

// Collects the core's serial events in the page, as the interface's client would.
const listen = `
  window.__events = [];
  window.__wake = [];
  for (const name of ["serial:data", "serial:error", "serial:close"]) {
    window.__quillon.listen(name, (payload) => {
      window.__events.push([name, payload]);
      for (const wake of window.__wake.splice(0)) wake();
    });
  }`;

// The events so far, once `until` holds for them (or after 10 s, for the assertion to show).
async function events(
  app: App,
  until: (e: [string, unknown][]) => boolean,
): Promise<[string, unknown][]> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const seen = await app.driver.executeScript<[string, unknown][]>(
      "return window.__events",
    );
    if (until(seen) || Date.now() > deadline) return seen;
    await app.driver.executeAsyncScript(
      `const [known, wait, done] = arguments;
       if (window.__events.length > known) return done();
       const timer = setTimeout(done, wait);
       window.__wake.push(() => { clearTimeout(timer); done(); });`,
      seen.length,
      Math.max(0, deadline - Date.now()),
    );
  }
}

// On the wire each chunk's bytes are one base64 text.
function receivedBytes(seen: [string, unknown][]): number[] {
  return seen
    .filter(([name]) => name === "serial:data")
    .flatMap(([, chunks]) =>
      (chunks as { data: string }[]).flatMap((c) => [
        ...Buffer.from(c.data, "base64"),
      ]),
    );
}

describe("a serial port through the page's IPC", () => {
  let app: App;
  let peer: PtyPeer;
  beforeAll(async () => {
    peer = await PtyPeer.open();
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
    await app.driver.executeScript(listen);
  });
  afterAll(async () => {
    peer?.close();
    await app?.stop();
  });

  it("refuses an open without a config before anything runs", async () => {
    expect(await app.invoke("serial_open", { path: peer.path })).toEqual({
      ok: false,
      invalid:
        "invalid args `config` for command `serial_open`: command is missing required key config",
    });
    expect(await app.invoke("serial_write", { data: [1] })).toEqual({
      ok: false,
      error: { code: "error.serial.closed", params: { detail: "" } },
    });
  });

  it("receives what the device sends and writes what the page sends", async () => {
    expect(
      await app.invoke("serial_open", { path: peer.path, config }),
    ).toEqual({ ok: true, value: null });
    peer.send("hello device\r\n");
    const seen = await events(app, (e) => receivedBytes(e).length >= 14);
    expect(Buffer.from(receivedBytes(seen)).toString()).toBe(
      "hello device\r\n",
    );

    expect(
      await app.invoke("serial_write", { data: [...Buffer.from("ping\n")] }),
    ).toEqual({
      ok: true,
      value: null,
    });
    expect((await peer.receive(5)).toString()).toBe("ping\n");
    expect(await app.invoke("serial_get")).toEqual({
      ok: true,
      value: { cts: null, dsr: null, ri: null, dcd: null },
    });
    expect(await app.invoke("serial_close")).toEqual({ ok: true, value: null });
  });

  it("reports a device that goes away with an error, then a close", async () => {
    await app.driver.executeScript("window.__events = []");
    expect(
      (await app.invoke("serial_open", { path: peer.path, config })).ok,
    ).toBe(true);
    await peer.hangup();
    const seen = await events(app, (e) =>
      e.some(([name]) => name === "serial:close"),
    );
    const names = seen.map(([name]) => name).filter((n) => n !== "serial:data");
    expect(names).toEqual(["serial:error", "serial:close"]);
    const error = seen.find(([name]) => name === "serial:error")![1] as {
      code: string;
    };
    expect(error.code).toBe("error.serial.io");
  });
});
