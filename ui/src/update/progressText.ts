import type { UpdateProgress } from "../core/updateApi";

/** "42%" with a known total (whole, at most 100), else the whole KiB received: "512 KiB". */
export function progressText(progress: UpdateProgress | null): string {
  if (!progress) return "";
  if (progress.total !== null && progress.total > 0)
    return `${Math.min(100, Math.floor((progress.done / progress.total) * 100))}%`;
  return `${Math.floor(progress.done / 1024)} KiB`;
}
