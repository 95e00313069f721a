// The chart's actions for the toolbar, the context menu and the keyboard shortcuts.

import { api } from "../core/api";
import type { WaveProtocol } from "../core/contract";
import { messageOf } from "../core/errors";
import { draw2d } from "./draw2d";
import type { DrawRecord } from "./drawRecord";
import { useWaveformStore } from "./waveformStore";

type ExportSource = () => DrawRecord;
let exportSource: ExportSource | null = null;

/** The mounted panel offers its current frame (at its size and pixel ratio) for PNG export. */
export function setExportSource(source: ExportSource | null): void {
  exportSource = source;
}

function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) =>
        blob ? resolve(blob) : reject(new Error("PNG encoding failed")),
      "image/png",
    ),
  );
}

/** Draws the chart off-screen in export mode and saves it; true when saved. */
async function exportPng(): Promise<boolean> {
  const store = useWaveformStore();
  if (!exportSource) return false;
  try {
    const canvas = document.createElement("canvas");
    draw2d(canvas, exportSource(), true, true);
    return await api.dialog.saveBlob(
      await encodePng(canvas),
      `wave_${Date.now()}.png`,
    );
  } catch (e) {
    store.error = messageOf(e);
    return false;
  }
}

export const chartActions = {
  exportCsv: () => useWaveformStore().exportCsv(),
  exportPng,
  pause: () => useWaveformStore().pause(),
  clear: () => useWaveformStore().clear(),
  auto: () => useWaveformStore().auto(),
  protocol: (mode: WaveProtocol) => useWaveformStore().protocol(mode),
};
