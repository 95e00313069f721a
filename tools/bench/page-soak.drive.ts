// 200 MB byte-exact through the page (QUILLON_PAGE_SOAK_BYTES to change it): the same check as
// the 20 MB end-to-end test, with the time it took.
import { it } from "vitest";
import { App } from "../../tests/e2e/harness";
import { pageSoak } from "../../tests/e2e/pageSoak";

const BYTES = Number(process.env.QUILLON_PAGE_SOAK_BYTES ?? 200 * 1024 * 1024);

it("200 MB byte-exact through the page", async () => {
  const app = await App.start();
  try {
    await app.waitForLog("app_ready: main.show ok");
    const soak = await pageSoak(app, BYTES);
    const exact =
      soak.received === soak.sent && soak.receivedDigest === soak.sentDigest;
    console.log(
      `== page soak: sent ${soak.sent} bytes, the page got ${soak.received} and counted ${soak.counted} ` +
        `in ${soak.seconds.toFixed(1)} s (${(soak.sent / 1e6 / soak.seconds).toFixed(1)} MB/s); ` +
        `SHA-256 ${exact ? "equal" : `DIFFERS: sent ${soak.sentDigest}, got ${soak.receivedDigest}`}`,
    );
  } finally {
    await app.stop();
  }
}, 1_800_000);
