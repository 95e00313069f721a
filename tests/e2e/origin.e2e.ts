// Every way out of the app's own origin, tried from the page: frames of other origins and of
// data: and blob: documents, top-level navigations to them and to a look-alike host, escaping
// asset paths and new windows. All are refused, and the page stays where it was and answers.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";

const INDEX = "quillon://app/index.html";
const blocked = (asked: string) => `navigation: blocked ${asked}`;

// In the page: a frame pointed at `src` (a blob: URL is made from `src` when it is "blob"),
// resolved with the policy's refusal and what the frame then shows.
const FRAME = `
  const done = arguments[arguments.length - 1];
  const src = arguments[0] === "blob"
    ? URL.createObjectURL(new Blob(["<p>escaped</p>"], { type: "text/html" }))
    : arguments[0];
  const frame = document.createElement("iframe");
  const refused = new Promise((resolve) => {
    const seen = (e) => {
      if (!src.startsWith(e.blockedURI)) return;
      document.removeEventListener("securitypolicyviolation", seen);
      resolve(e.violatedDirective);
    };
    document.addEventListener("securitypolicyviolation", seen);
  });
  frame.src = src;
  document.body.append(frame);
  refused.then((directive) => {
    let shown;
    try { shown = frame.contentWindow.location.href; } catch (e) { shown = "unreadable"; }
    frame.remove();
    done(JSON.stringify({ directive, shown }));
  });`;

// In the page: a top-level navigation; answers the URL it asked for.
const NAVIGATE = `
  const target = arguments[0] === "blob"
    ? URL.createObjectURL(new Blob(["<p>escaped</p>"], { type: "text/html" }))
    : arguments[0];
  window.location.href = target;
  return target;`;

// In the page: the text an asset path answers, or the failure.
const FETCH = `
  const done = arguments[arguments.length - 1];
  fetch(arguments[0]).then((r) => r.text()).then(
    (text) => done(JSON.stringify({ text })),
    (e) => done(JSON.stringify({ failed: String(e) })));`;

describe("the page's origin and navigation rules", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("refuses every attempt to leave the app origin", async () => {
    const page = app.driver;
    const frames = [
      "https://example.invalid/frame",
      "data:text/html,<script>parent.postMessage(1)</script>",
      "blob",
      "quillon://app.evil/index.html",
      "quillon://evil/app/index.html",
    ];
    for (const src of frames) {
      const outcome = JSON.parse(
        await page.executeAsyncScript<string>(FRAME, src),
      );
      expect({ src, ...outcome }).toEqual({
        src,
        directive: "frame-src",
        shown: "about:blank",
      });
    }

    // Each with the line that tells it was refused: ours, or the web view's own for local files.
    const navigations: Array<[string, (asked: string) => string]> = [
      ["data:text/html,<p>escaped</p>", blocked],
      ["blob", blocked],
      ["quillon://app.evil/index.html", blocked],
      ["quillon://evil/app/index.html", blocked],
      [
        "file:///etc/passwd",
        (asked) => `Not allowed to load local resource: ${asked}`,
      ],
    ];
    for (const [to, refusal] of navigations) {
      const asked = await page.executeScript<string>(NAVIGATE, to);
      await app.waitForLog(refusal(asked));
      expect(await page.getCurrentUrl()).toBe(INDEX);
    }

    const index = JSON.parse(
      await page.executeAsyncScript<string>(FETCH, "/index.html"),
    );
    expect(index.text).toContain("vue-root");
    const paths = [
      "/..%2f..%2f..%2fetc%2fpasswd",
      "/%2e%2e/%2e%2e/etc/passwd",
      "/%2E%2e%2f%2e%2E%2fetc%2fpasswd",
      "/%252e%252e/%252e%252e/etc/passwd",
      "/index.html%00.js",
      "/assets/%00/../../etc/passwd",
      "/assets/..%5c..%5cetc%5cpasswd",
    ];
    for (const path of paths) {
      const answer = JSON.parse(
        await page.executeAsyncScript<string>(FETCH, path),
      );
      expect({ path, ...answer }).toEqual({ path, text: index.text });
    }
    // Another host on our scheme is not served at all ("//x" is a host too).
    for (const url of ["quillon://app.evil/index.html", "//etc/passwd"]) {
      const answer = JSON.parse(
        await page.executeAsyncScript<string>(FETCH, url),
      );
      expect(answer.failed, url).toBeDefined();
    }

    const opened = await page.executeScript<string[]>(
      `return ["https://example.invalid/popup", "${INDEX}", "", "data:text/html,x"]
         .map((u) => String(window.open(u)));`,
    );
    expect(opened).toEqual(["null", "null", "null", "null"]);
    expect(await page.getAllWindowHandles()).toHaveLength(1);

    // Still our page, still answering.
    expect(await page.getCurrentUrl()).toBe(INDEX);
    expect((await app.invoke("platform_info")).ok).toBe(true);
  });
});
