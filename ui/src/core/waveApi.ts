// The waveform part of the client; outside the shell a local summary stands in for the core.

import type {
  WaveChannelRecord,
  WaveProtocol,
  WaveSummary,
  WaveView,
} from "./contract";
import { callCommand, inShell, subscribe } from "./ipc";

const localSummary: WaveSummary = {
  generation: 0,
  revision: 0,
  protocol: "auto",
  detected: null,
  paused: false,
  channels: [],
};

export const wave = {
  async summary(): Promise<WaveSummary> {
    if (!inShell)
      return { ...localSummary, channels: [...localSummary.channels] };
    return callCommand("wave_summary");
  },

  async view(
    start: number,
    end: number,
    width: number,
    request: number,
  ): Promise<WaveView> {
    if (!inShell)
      return {
        generation: 0,
        revision: 0,
        request,
        traces: [],
        min: null,
        max: null,
      };
    return callCommand("wave_view", { start, end, width, request });
  },

  async protocol(mode: WaveProtocol): Promise<void> {
    if (!inShell) {
      localSummary.protocol = mode;
      return;
    }
    await callCommand("wave_protocol", { mode });
  },

  async pause(paused: boolean): Promise<void> {
    if (!inShell) {
      localSummary.paused = paused;
      return;
    }
    await callCommand("wave_pause", { paused });
  },

  async clear(): Promise<void> {
    if (!inShell) return;
    await callCommand("wave_clear");
  },

  async channel(index: number, channel: WaveChannelRecord): Promise<void> {
    await callCommand("wave_channel", { index, channel });
  },

  async cursor(sample: number): Promise<Array<number | null>> {
    if (!inShell) return [];
    return callCommand("wave_cursor", { sample });
  },

  async csv(filename: string): Promise<boolean> {
    if (!inShell) return false;
    return callCommand("wave_export_csv", { filename });
  },

  changed(handler: () => void): () => void {
    return subscribe("wave:changed", () => handler());
  },
};
