// The capture commands and events of the core. Outside the shell nothing is recorded.

import type {
  CaptureFile,
  CaptureSide,
  CaptureState,
  PlayReport,
  ReplayChange,
  ReplayPosition,
} from "../core/contract";
import { callCommand, inShell, subscribe } from "../core/ipc";

export const captureApi = {
  start(): Promise<CaptureState> {
    return callCommand("capture_start");
  },
  stop(): Promise<CaptureState> {
    return callCommand("capture_stop");
  },
  async state(): Promise<CaptureState | null> {
    if (!inShell) return null;
    return callCommand("capture_state");
  },
  async list(): Promise<CaptureFile[]> {
    if (!inShell) return [];
    return callCommand("capture_list");
  },
  async replay(change: ReplayChange): Promise<ReplayPosition | null> {
    if (!inShell) return null;
    return callCommand("capture_replay", change);
  },
  play(name: string, side: CaptureSide): Promise<void> {
    return callCommand("capture_play", { name, side }).then(() => undefined);
  },
  stopPlay(): Promise<void> {
    return callCommand("capture_play_stop").then(() => undefined);
  },
  onState(fn: (state: CaptureState) => void): () => void {
    return subscribe("capture:state", fn);
  },
  onPlayed(fn: (report: PlayReport) => void): () => void {
    return subscribe("capture:played", fn);
  },
};
