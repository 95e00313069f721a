import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

async function load() {
  vi.resetModules();
  const { createPinia, setActivePinia } = await import("pinia");
  setActivePinia(createPinia());
  const { makeBeforeInstall } = await import("./beforeInstall");
  const { useConnectionStore } =
    await import("../terminal/connection/connectionStore");
  return { hook: makeBeforeInstall(), connection: useConnectionStore() };
}

function answer(ok: boolean): void {
  const button = document.querySelector<HTMLButtonElement>(
    ok ? ".tb-modal-ok" : ".tb-modal-buttons button:not(.tb-modal-ok)",
  );
  button?.click();
}

describe("before an update is installed", () => {
  let shell: FakeShell;

  beforeEach(() => {
    localStorage.clear();
    document.body.innerHTML = "";
    shell = installFakeShell();
  });
  afterEach(removeFakeShell);

  it("goes ahead without asking when nothing is connected", async () => {
    const { hook } = await load();
    expect(await hook()).toBe(true);
    expect(document.querySelector(".tb-modal")).toBeNull();
    expect(shell.names()).not.toContain("serial_close");
  });

  it("asks while connected; a refusal keeps the connection", async () => {
    const { hook, connection } = await load();
    connection.portOpen = true;
    const answered = hook();
    await flush();
    expect(document.querySelector(".tb-modal-message")?.textContent).toBe(
      "安装更新会停止自动发送并断开当前串口，重启后将清空未保存的接收记录，确定继续？",
    );
    expect(document.querySelector(".tb-modal-ok")?.textContent).toBe(
      "继续更新",
    );
    answer(false);
    expect(await answered).toBe(false);
    expect(connection.portOpen).toBe(true);
    expect(shell.names()).not.toContain("serial_close");
  });

  it("after consent closes the connection and keeps the settings", async () => {
    const { hook, connection } = await load();
    connection.portOpen = true;
    const answered = hook();
    await flush();
    answer(true);
    expect(await answered).toBe(true);
    expect(shell.names()).toContain("serial_close");
    expect(connection.portOpen).toBe(false);
    expect(localStorage.getItem("serialSettings")).not.toBeNull();
  });
});
