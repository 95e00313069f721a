// Memory of the program while the core emits large events: it must level off, not grow with
// the data. Prints figures; run by scripts/bench.
import { it } from "vitest";
import { execSync } from "node:child_process";
import { App } from "../../tests/e2e/harness";
function rssOf(app: App): number {
  const driverPid = (app as unknown as { process: { pid: number } }).process
    .pid;
  const pid = execSync(`pgrep -P ${driverPid} quillon`)
    .toString()
    .trim()
    .split("\n")[0];
  return Number(execSync(`ps -o rss= -p ${pid}`).toString().trim()) / 1024;
}
it("program memory under a stream of 64 KiB events", async () => {
  const app = await App.start();
  await app.waitForLog("app_ready: main.show ok");
  const emit = (count: number) =>
    app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    let seen = 0;
    const stop = window.__quillon.listen("automation:bench", () => { if (++seen === ${count}) { stop(); done(); } });
    window.__quillon.invoke("automation_emit", { count: ${count}, bytes: 65536 });`);
  await emit(500);
  const before = rssOf(app);
  await emit(3000);
  const after = rssOf(app);
  const steps: number[] = [after];
  for (let i = 0; i < 10; i++) {
    await emit(3000);
    steps.push(rssOf(app));
  }
  console.log(
    `RSS before ${before.toFixed(0)} MB after ${steps.map((s) => s.toFixed(0)).join(" ")} MB; ${(3000 * 64) / 1024} MB of JSON emitted per step`,
  );
  await app.stop();
});
