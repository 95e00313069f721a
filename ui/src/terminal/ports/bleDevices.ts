// Bluetooth scan results as the device list shows them.

import type { BleDevice } from "../../core/contract";

/** Named devices first; the scan's order is kept otherwise. */
export function sortBleDevices(devices: readonly BleDevice[]): BleDevice[] {
  const named = devices.filter((d) => !!d.name);
  const unnamed = devices.filter((d) => !d.name);
  return [...named, ...unnamed];
}

/** Lit signal bars out of four: none without a signal value, else 1…4. */
export function signalBars(rssi: number | null | undefined): number {
  if (typeof rssi !== "number" || !Number.isFinite(rssi)) return 0;
  return Math.min(4, Math.max(1, Math.floor((rssi + 100) / 10)));
}

export function bleTooltip(device: BleDevice): string {
  const parts = [device.name ?? "", device.address];
  if (typeof device.rssi === "number") parts.push(`${device.rssi} dBm`);
  return parts.filter((p) => p !== "").join("\n");
}

/** Whether the address field names this device, by address or by name (ignoring case). */
export function isChosenDevice(device: BleDevice, field: string): boolean {
  const wanted = field.trim().toLowerCase();
  if (!wanted) return false;
  return (
    device.address.toLowerCase() === wanted ||
    (device.name ?? "").toLowerCase() === wanted
  );
}
