// 20 MB byte-exact through the page: everything the device sent reaches the page once and in
// order (SHA-256), and the receive counter shows it all. scripts/bench runs 200 MB.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";
import { pageSoak } from "./pageSoak";

describe("a long stream through the page", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("delivers 20 MB byte-exact and counts every byte", async () => {
    const soak = await pageSoak(app, 20 << 20);
    expect(soak.received).toBe(soak.sent);
    expect(soak.counted.replace(/\D/g, "")).toBe(String(soak.sent));
    expect(soak.receivedDigest).toBe(soak.sentDigest);
  }, 600_000);
});
