// The "connection" store: the state of the device connection, the line settings form and the
// desired output lines. Sequences that change it live in connectionSession.ts.

import { defineStore } from "pinia";
import { computed, reactive, ref } from "vue";
import { serialSettingsDefaults } from "../serialSettings";
import { effectiveBaud, type LineForm } from "./lineSettings";

export type StatusKey = "sb.connected" | "sb.disconnected";

export interface InputLines {
  ri: boolean;
  dsr: boolean;
  cts: boolean;
}

export function defaultLineForm(): LineForm {
  const d = serialSettingsDefaults();
  return {
    baudRateSelect: d.baudRateSelect,
    baudRateManualInput: d.baudRateManualInput,
    baudRateManual: d.baudRateManual,
    dataBits: d.dataBits,
    stopBits: d.stopBits,
    parity: d.parity,
    flowControl: d.flowControl,
  };
}

export const useConnectionStore = defineStore("connection", () => {
  const portOpen = ref(false);
  /** List value → display label, rebuilt on every port list refresh. */
  const portMetaMap = ref<Record<string, string>>({});
  const lastPortSignature = ref<string | null>(null);
  const portAutoRefreshPending = ref(false);
  const signalPollPending = ref(false);
  const signalPollGeneration = ref(0);
  /** Event handlers of a connection whose generation is no longer current do nothing. */
  const subscriptionGeneration = ref(0);
  const openedConfig = ref("");
  const bHardwareFlow = ref(false);
  const openedPath = ref("");
  const openedBaud = ref(0);

  /** A close sequence runs. */
  const closing = ref(false);
  /** The connect button's action runs. */
  const busy = ref(false);
  /** What the interface shows; follows `portOpen` once each sequence has finished. */
  const uiConnected = ref(false);
  const statusKey = ref<StatusKey>("sb.disconnected");

  const form = reactive<LineForm>(defaultLineForm());
  const dtr = ref(false);
  const rts = ref(false);
  const pollEnabled = ref(false);
  const inputLines = reactive<InputLines>({
    ri: false,
    dsr: false,
    cts: false,
  });

  const isConnected = computed(() => portOpen.value && !closing.value);
  const baudRate = computed(() => effectiveBaud(form));
  /** RTS belongs to the flow control when RTS/CTS is chosen. */
  const rtsManaged = computed(() => form.flowControl === "rtscts");

  function portLabel(value: string): string {
    return portMetaMap.value[value] ?? "";
  }

  return {
    portOpen,
    portMetaMap,
    lastPortSignature,
    portAutoRefreshPending,
    signalPollPending,
    signalPollGeneration,
    subscriptionGeneration,
    openedConfig,
    bHardwareFlow,
    openedPath,
    openedBaud,
    closing,
    busy,
    uiConnected,
    statusKey,
    form,
    dtr,
    rts,
    pollEnabled,
    inputLines,
    isConnected,
    baudRate,
    rtsManaged,
    portLabel,
  };
});
