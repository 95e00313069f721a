// A byte-exact soak through the page: a known stream goes from a pseudo-terminal through the
// core into the page, connected from the connection panel as a user would. The page hashes every
// "serial:data" byte it is handed (SHA-256) and its receive counter must show the whole count.
// Used by the 20 MB end-to-end test and the 200 MB benchmark driver.
import { createHash } from "node:crypto";
import { App } from "./harness";
import { choosePort, preparePage, waitForLed } from "./connectionPage";
import { PtyPeer } from "./pty";

// In the page: keeps every received byte (in pieces) beside the interface's own handling. The
// bridge hands over the wire form, where each chunk's bytes are one base64 text.
const COLLECT = `
  window.__soak = { pieces: [], bytes: 0 };
  window.__quillon.listen("serial:data", (chunks) => {
    for (const c of chunks) {
      const text = atob(c.data);
      if (!text.length) continue;
      const piece = Uint8Array.from(text, (ch) => ch.charCodeAt(0));
      window.__soak.pieces.push(piece);
      window.__soak.bytes += piece.length;
    }
  });`;

const DIGEST = `
  const done = arguments[arguments.length - 1];
  const all = new Uint8Array(window.__soak.bytes);
  let at = 0;
  for (const p of window.__soak.pieces) { all.set(p, at); at += p.length; }
  window.__soak.pieces = [];
  crypto.subtle.digest("SHA-256", all).then((d) =>
    done(Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, "0")).join("")));`;

export interface PageSoak {
  sent: number;
  received: number;
  counted: string;
  sentDigest: string;
  receivedDigest: string;
  seconds: number;
}

// A reproducible stream: xorshift bytes in 64 KiB blocks.
function* blocks(total: number): Generator<Buffer> {
  let state = 0x2545f491;
  for (let left = total; left > 0;) {
    const block = Buffer.alloc(Math.min(left, 65536));
    for (let i = 0; i < block.length; i++) {
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      block[i] = state & 0xff;
    }
    left -= block.length;
    yield block;
  }
}

const ARRIVED = `return [window.__soak.bytes,
  document.getElementById("sbRxBytes").textContent.replace(/\\D/g, "")]`;

// Waits until the page holds and counts `total` bytes; fails only when nothing moves for 30 s.
async function untilAllArrived(app: App, total: number): Promise<void> {
  let last = -1;
  let movedAt = Date.now();
  for (;;) {
    const [bytes, counted] =
      await app.driver.executeScript<[number, string]>(ARRIVED);
    if (bytes >= total && counted === String(total)) return;
    if (bytes !== last) {
      last = bytes;
      movedAt = Date.now();
    } else if (Date.now() - movedAt > 30_000) {
      throw new Error(
        `the page got ${bytes} of ${total} bytes and counted ${counted}`,
      );
    }
    await new Promise((r) => setTimeout(r, 200));
  }
}

export async function pageSoak(app: App, total: number): Promise<PageSoak> {
  const peer = await PtyPeer.open();
  try {
    await preparePage(app, [{ path: peer.path }]);
    // The wire recorder of the page helpers would hold every event.
    await app.driver.executeScript("window.__wire = { push() {} }");
    await choosePort(app, peer.path);
    await app.driver.executeScript(COLLECT);
    await app.driver.executeScript(
      'document.getElementById("connectBtn").click()',
    );
    await waitForLed(app, true);

    const began = Date.now();
    const hash = createHash("sha256");
    for (const block of blocks(total)) {
      hash.update(block);
      peer.send(block);
    }
    await untilAllArrived(app, total);
    const seconds = (Date.now() - began) / 1000;
    const received = await app.driver.executeScript<number>(
      "return window.__soak.bytes",
    );
    const counted = await app.driver.executeScript<string>(
      'return document.getElementById("sbRxBytes").textContent',
    );
    const receivedDigest = await app.driver.executeAsyncScript<string>(DIGEST);
    return {
      sent: total,
      received,
      counted,
      sentDigest: hash.digest("hex"),
      receivedDigest,
      seconds,
    };
  } finally {
    peer.close();
  }
}
