// The window's receive view and receive framing, their start-up, and the handlers of the
// receive section's controls.

import { useWaveformStore } from "../../chart/waveformStore";
import { api } from "../../core/api";
import type { WaveProtocol } from "../../core/contract";
import { showToast } from "../../core/toast";
import { onLanguageChange } from "../../i18n/language";
import { createReceiveFraming } from "../framing/receiveFraming";
import { scriptFailureLine } from "../framing/scriptFramer";
import { createScriptFramer } from "../../scripts/scriptFramer";
import { scriptSource, watchActiveScript } from "../../scripts/scriptSource";
import {
  readSerialSettings,
  registerSettingsSource,
  saveSerialSettings,
} from "../serialSettings";
import { setSendOutlets } from "../send/sendOutlets";
import { setTerminalHooks } from "../terminalHooks";
import { createDecoder } from "./encodings";
import { receiveOutlets } from "./receiveOutlets";
import { useReceiveSettingsStore } from "./receiveSettingsStore";
import { createReceiveView } from "./receiveView";
import { saveReceive } from "./saveReceive";
import { trafficCounters } from "./trafficCounters";

const WAVE_PROTOCOLS: readonly WaveProtocol[] = [
  "auto",
  "firewater",
  "json",
  "justfloat",
];

function build() {
  const store = useReceiveSettingsStore();
  const view = createReceiveView({ counters: trafficCounters });
  const script = createScriptFramer({
    onFrames: (frames) => view.addFrames(frames),
    onFail: (info) => view.addSysLine(scriptFailureLine(info)),
  });
  const framing = createReceiveFraming({
    view,
    controls: store.controls,
    counters: trafficCounters,
    stream: () => receiveOutlets().stream,
    script,
    scripts: scriptSource(),
    limits: () => {
      const s = readSerialSettings(localStorage);
      return { frames: s.bufferMaxFrames, chars: s.bufferMaxChars };
    },
    configureFraming: (timeoutMs, rule, generation) =>
      api.serial.configureFraming(timeoutMs, rule, generation),
    warn: (text) => showToast(text, "warning"),
  });
  view.bindFraming(framing.applyReceiveSettings, framing.resetFramers);
  return { store, view, framing };
}

let instance: ReturnType<typeof build> | null = null;

export function receive(): ReturnType<typeof build> {
  return (instance ??= build());
}

/**
 * Loads the stored receive settings, connects the view and the framing to the connection,
 * configures the core's framing and keeps the settings saved. Returns the undo (for tests).
 */
export function startReceive(): () => void {
  const { store, view, framing } = receive();
  const stored = readSerialSettings(localStorage);
  store.load(stored);
  if (stored.encoding !== store.encoding && createDecoder(stored.encoding)) {
    view.setEncoding(stored.encoding);
    store.encoding = stored.encoding;
  }
  const stops = [
    setTerminalHooks({
      addSysLine: (text) => view.addSysLine(text),
      routeData: (bytes, record) => framing.routeReceived(bytes, record),
      flushFraming: () => framing.flushReceiveFraming(),
      resetTailFramer: () => framing.resetTailFramer(),
    }),
    setSendOutlets({
      addTxLine: (text, time) => view.addTxLine(text, time),
      addSysLine: (text) => view.addSysLine(text),
      addTx: (bytes) => trafficCounters.addTx(bytes),
    }),
    registerSettingsSource(() => store.fields()),
    useWaveformStore().onProtocolChosen((mode) => framing.setProtocol(mode)),
    onLanguageChange(() => framing.applyReceiveSettings()),
    watchActiveScript(() => framing.onActiveScriptChanged()),
  ];
  framing.applyReceiveSettings();
  api.wave
    .summary()
    .then((s) => {
      if (s && WAVE_PROTOCOLS.includes(s.protocol))
        store.controls.rxProtocol = s.protocol;
    })
    .catch((e: unknown) =>
      console.error("[receive] reading the waveform protocol failed:", e),
    );
  return () => {
    for (const stop of stops) stop();
  };
}

/** A user change of a stored receive control. */
export function receiveSettingChanged(redraw = false): void {
  const { view, framing } = receive();
  saveSerialSettings();
  framing.applyReceiveSettings();
  if (redraw) view.rerenderReceive();
}

/** The Tail mode's protocol is the waveform protocol: one choice, shared with the chart. */
export function waveProtocolChanged(mode: WaveProtocol): void {
  void useWaveformStore().protocol(mode);
}

export function chooseEncoding(value: string): void {
  const { store, view } = receive();
  store.encodingMenuOpen = false;
  if (!view.setEncoding(value)) return;
  store.encoding = value;
  saveSerialSettings();
}

export function saveReceiveData(): Promise<void> {
  const { view } = receive();
  return saveReceive(view.state.receiveBuffer, view.state.cachedShowTs);
}

export function clearReceive(): void {
  receive().view.clearReceive();
}
