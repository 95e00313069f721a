// The "portList" store: the device list with its refreshes, the selection, the address fields of
// the pseudo-ports and the Bluetooth scan.

import { defineStore } from "pinia";
import {
  computed,
  onScopeDispose,
  reactive,
  ref,
  shallowRef,
  watch,
} from "vue";
import { api, showToast } from "../../core/api";
import type { BleDevice, PortInfo } from "../../core/contract";
import { messageOf } from "../../core/errors";
import { visibleInterval } from "../../core/pageVisibility";
import { translate } from "../../i18n/language";
import { useConnectionStore } from "../connection/connectionStore";
import {
  readSerialSettings,
  saveCustomPath,
  saveNetConfig,
} from "../serialSettings";
import { sortBleDevices } from "./bleDevices";
import {
  DEVICE_PATH_ENTRY,
  devicePath as buildDevicePath,
  loadNetFields,
  netModeOf,
  withNetFields,
  type NetFields,
  type NetMode,
} from "./netModes";
import {
  buildPortEntries,
  chooseSelection,
  portSignature,
  stepSelection,
  type PortEntry,
} from "./portEntries";

export const AUTO_REFRESH_MS = 1500;
export const BLE_SCAN_MS = 4000;

/** What the user changed: the selection, or one of the address fields. */
export type PortChange = "port" | "net";
type ChangeListener = (change: PortChange) => void;

export const usePortListStore = defineStore("portList", () => {
  const connection = useConnectionStore();

  const entries = ref<PortEntry[]>([]);
  /** False until the first refresh: the combo then asks to pick a port. */
  const listed = ref(false);
  const selected = ref("");
  const fields = reactive<NetFields>({ ip: "", port: "", local: "" });
  const customPath = ref(readSerialSettings(localStorage).customPath);
  const loadedMode = ref<NetMode | null>(null);
  /** null before the first successful scan. */
  const bleDevices = shallowRef<BleDevice[] | null>(null);
  const bleScanning = ref(false);
  const bleListShown = ref(false);
  const menuOpen = ref(false);

  const mode = computed(() => netModeOf(selected.value));
  const typedPath = computed(() => selected.value === DEVICE_PATH_ENTRY);
  const devicePath = computed(() =>
    typedPath.value
      ? customPath.value.trim()
      : buildDevicePath(selected.value, fields),
  );

  const listeners = new Set<ChangeListener>();
  let autoWanted = false;

  function notify(change: PortChange): void {
    for (const fn of Array.from(listeners)) fn(change);
  }

  function onChange(fn: ChangeListener): () => void {
    listeners.add(fn);
    return () => listeners.delete(fn);
  }

  function applyPortMode(): void {
    const next = mode.value;
    if (next === "BLE" && bleDevices.value === null) void bleScan();
    if (next && next !== loadedMode.value) {
      Object.assign(
        fields,
        loadNetFields(next, readSerialSettings(localStorage).netConfig),
      );
      loadedMode.value = next;
    }
  }

  async function refreshPorts(given?: readonly PortInfo[]): Promise<void> {
    let ports: readonly PortInfo[];
    try {
      ports = given ?? (await api.serial.list());
      if (!Array.isArray(ports)) throw new Error("invalid port list");
    } catch (e) {
      console.error("[serial] SerialPort.list failed:", e);
      showToast(
        translate("toast.enumFailed", undefined, messageOf(e)),
        "error",
      );
      return;
    }
    connection.lastPortSignature = portSignature(ports);
    const previous = listed.value ? selected.value : null;
    const next = buildPortEntries(ports);
    connection.portMetaMap = Object.fromEntries(
      next.filter((e) => e.value !== "").map((e) => [e.value, e.label]),
    );
    entries.value = next;
    listed.value = true;
    selected.value = chooseSelection(
      next,
      previous,
      readSerialSettings(localStorage).lastPort,
    );
    applyPortMode();
  }

  async function autoRefresh(): Promise<void> {
    if (connection.isConnected || connection.portAutoRefreshPending) return;
    connection.portAutoRefreshPending = true;
    try {
      const ports = await api.serial.list();
      if (connection.portOpen || !Array.isArray(ports)) return;
      if (portSignature(ports) !== connection.lastPortSignature)
        await refreshPorts(ports);
    } catch {
      // A failed background listing is retried on the next tick.
    } finally {
      connection.portAutoRefreshPending = false;
    }
  }

  // A tick while connected would do nothing, and while the window is minimised nobody sees the
  // list: the timer runs only while disconnected and shown, so the page does not wake for it
  // otherwise. Shown again, the list is checked at once.
  const autoTimer = visibleInterval(
    () => void autoRefresh(),
    AUTO_REFRESH_MS,
    () => autoWanted && !connection.isConnected,
  );
  watch(() => connection.isConnected, autoTimer.sync, { flush: "sync" });

  function startAutoRefresh(): void {
    stopAutoRefresh();
    autoWanted = true;
    autoTimer.sync();
  }

  function stopAutoRefresh(): void {
    autoWanted = false;
    autoTimer.sync();
  }

  /** A user's choice of list value (menu item or arrow key): fires the change. */
  function select(value: string): void {
    selected.value = value;
    applyPortMode();
    notify("port");
  }

  function step(direction: 1 | -1): void {
    const next = stepSelection(entries.value, selected.value, direction);
    if (next !== selected.value) select(next);
  }

  /** A change of the address, port or local-port field. */
  function netFieldChanged(): void {
    const loaded = loadedMode.value;
    if (loaded && mode.value === loaded) {
      const stored = readSerialSettings(localStorage).netConfig;
      saveNetConfig(withNetFields(stored, loaded, fields));
    }
    notify("net");
  }

  /** A change of the typed device path. */
  function customPathChanged(): void {
    saveCustomPath(customPath.value.trim());
    notify("net");
  }

  async function bleScan(): Promise<void> {
    if (bleScanning.value) return;
    bleScanning.value = true;
    try {
      const found = sortBleDevices(await api.serial.bleScan(BLE_SCAN_MS));
      bleDevices.value = found;
      bleListShown.value = found.length > 0;
      if (found.length === 0)
        showToast(translate("serial.bleNone", "未发现 BLE 设备"), "info");
    } catch (e) {
      showToast(
        translate("toast.bleScanFailed", "蓝牙搜索失败: {0}", messageOf(e)),
        "error",
      );
    } finally {
      bleScanning.value = false;
    }
  }

  /** The scan button: hides a shown list, otherwise scans. */
  function bleButton(): void {
    if (bleListShown.value && !bleScanning.value) bleListShown.value = false;
    else void bleScan();
  }

  function chooseBle(device: BleDevice): void {
    fields.ip = device.address;
    bleListShown.value = false;
    netFieldChanged();
  }

  onScopeDispose(() => {
    stopAutoRefresh();
    autoTimer.dispose();
  });

  return {
    entries,
    listed,
    selected,
    fields,
    customPath,
    typedPath,
    loadedMode,
    bleDevices,
    bleScanning,
    bleListShown,
    menuOpen,
    mode,
    devicePath,
    onChange,
    applyPortMode,
    refreshPorts,
    autoRefresh,
    startAutoRefresh,
    stopAutoRefresh,
    select,
    step,
    netFieldChanged,
    customPathChanged,
    bleScan,
    bleButton,
    chooseBle,
  };
});
