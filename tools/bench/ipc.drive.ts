// IPC throughput of the real program: command round trips and core-to-page events.
import { afterAll, beforeAll, it } from "vitest";
import { App } from "../../tests/e2e/harness";

let app: App;
beforeAll(async () => {
  app = await App.start();
  await app.waitForLog("app_ready: main.show ok");
});
afterAll(async () => app?.stop());

it("command round trips", async () => {
  const result = await app.driver.executeAsyncScript<string>(`
    const done = arguments[arguments.length - 1];
    (async () => {
      const q = window.__quillon;
      for (let i = 0; i < 200; i++) await q.invoke("app_version");  // warm-up
      const n = 5000;
      let t = performance.now();
      for (let i = 0; i < n; i++) await q.invoke("app_version");
      const sequential = n / ((performance.now() - t) / 1000);
      t = performance.now();
      const inFlight = 32;
      let sent = 0;
      await Promise.all(Array.from({ length: inFlight }, async () => {
        while (sent < n) { sent++; await q.invoke("app_version"); }
      }));
      const parallel = n / ((performance.now() - t) / 1000);
      t = performance.now();
      for (let i = 0; i < 1000; i++) await q.invoke("get_splash_colors");
      const pool = 1000 / ((performance.now() - t) / 1000);
      done(JSON.stringify({ sequential, parallel, pool }));
    })();`);
  const r = JSON.parse(result);
  console.log(
    `round trips/s: sequential direct ${r.sequential.toFixed(0)}, ` +
      `32 in flight ${r.parallel.toFixed(0)}, sequential pool command ${r.pool.toFixed(0)}`,
  );
});

it("events with a 16 KiB payload", async () => {
  const result = await app.driver.executeAsyncScript<string>(`
    const done = arguments[arguments.length - 1];
    const q = window.__quillon;
    const count = 2000;
    let seen = 0, bytes = 0, start = 0;
    const stop = q.listen("automation:bench", (payload) => {
      if (seen === 0) start = performance.now();
      seen++;
      bytes += payload[0].data.length;
      if (seen === count) {
        const seconds = (performance.now() - start) / 1000;
        stop();
        done(JSON.stringify({ perSecond: (count - 1) / seconds, bytes }));
      }
    });
    q.invoke("automation_emit", { count, bytes: 16384 }).then((r) => {
      if (!r.ok) done(JSON.stringify({ error: r }));
    });`);
  const r = JSON.parse(result);
  if (r.error) throw new Error(JSON.stringify(r.error));
  console.log(
    `events/s with a 16 KiB payload: ${r.perSecond.toFixed(0)} (${((r.perSecond * 16) / 1024).toFixed(1)} MiB/s of JSON text)`,
  );
});
