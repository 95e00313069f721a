// Loads the send stores beside the connection stores against a fake shell, and records what
// the send panel hands to the receive view, the traffic counters and the stream panel.

import { loadConnection } from "../../testing/terminalHarness";

export interface SendRecorded {
  txLines: Array<[string, number | undefined]>;
  sysLines: string[];
  txBytes: number;
  streamRows: Array<[number[], number | undefined]>;
}

export async function loadSend(language: "en" | "zh" = "en") {
  const t = await loadConnection(language);
  const outlets = await import("../sendOutlets");
  const sent: SendRecorded = {
    txLines: [],
    sysLines: [],
    txBytes: 0,
    streamRows: [],
  };
  outlets.setSendOutlets({
    addTxLine: (text, time) => sent.txLines.push([text, time]),
    addSysLine: (text) => sent.sysLines.push(text),
    addTx: (n) => (sent.txBytes += n),
    streamAdd: (bytes, time) => sent.streamRows.push([Array.from(bytes), time]),
  });
  const startup = await import("../sendStartup");
  const stopSend = startup.startSend();
  return {
    ...t,
    sent,
    startup,
    stopSend,
    send: (await import("../sendStore")).useSendStore(),
    auto: (await import("../autoSend")).useAutoSend(),
    sender: (await import("../sender")).useSender(),
    presets: (await import("../presets/presetStore")).usePresetStore(),
    deviceEdit: (
      await import("../deviceEdit/deviceEditStore")
    ).useDeviceEditStore(),
    hooks: await import("../../terminalHooks"),
    language: await import("../../../i18n/language"),
  };
}

export type LoadedSend = Awaited<ReturnType<typeof loadSend>>;

/** The data arrays of every call of `cmd` so far. */
export function argsOf(t: LoadedSend, cmd: string): Record<string, unknown>[] {
  return t.shell.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
}
