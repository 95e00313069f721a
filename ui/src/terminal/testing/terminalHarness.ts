// Loads the connection stores against a fake shell, with a fresh Pinia and fresh modules, and
// records what the connection hands to the other terminal views.

import { vi } from "vitest";
import type { DataChunk } from "../../core/contract";
import { installFakeShell, type FakeShell } from "../../testing/fakeShell";

export interface Recorded {
  sysLines: string[];
  routed: Array<[number[], DataChunk]>;
  streamTx: number[][];
  autoSendStops: number;
}

export async function loadConnection(language: "en" | "zh" = "en") {
  localStorage.setItem("serialLang", language);
  const shell: FakeShell = installFakeShell();
  shell.handlers.set("serial_list", () => ({ ok: true, value: [] }));
  vi.resetModules();
  const { createPinia, setActivePinia } = await import("pinia");
  const pinia = createPinia();
  setActivePinia(pinia);
  const hooks = await import("../terminalHooks");
  const recorded: Recorded = {
    sysLines: [],
    routed: [],
    streamTx: [],
    autoSendStops: 0,
  };
  hooks.setTerminalHooks({
    addSysLine: (text) => recorded.sysLines.push(text),
    routeData: (bytes, record) =>
      recorded.routed.push([Array.from(bytes), record]),
    streamTx: (bytes) => recorded.streamTx.push(Array.from(bytes)),
    stopAutoSend: () => recorded.autoSendStops++,
  });
  const connection = (
    await import("../connection/connectionStore")
  ).useConnectionStore();
  const session = (
    await import("../connection/connectionSession")
  ).useConnectionSession();
  const signals = (await import("../connection/signalLines")).useSignalLines();
  const ports = (await import("../ports/portListStore")).usePortListStore();
  const startup = await import("../connection/connectionStartup");
  return {
    shell,
    pinia,
    connection,
    session,
    signals,
    ports,
    startup,
    recorded,
  };
}

/** The texts of the toasts shown so far. */
export function toastTexts(): string[] {
  return Array.from(document.querySelectorAll(".toast")).map(
    (t) => t.textContent ?? "",
  );
}

export function coreError(
  code: string,
  detail = "",
  facts: Record<string, string> = {},
) {
  return { ok: false as const, error: { code, params: { ...facts, detail } } };
}
