// Connects the stream store to the receive and send paths and to the waveform protocol.

import { watch } from "vue";
import { setReceiveOutlets } from "../terminal/receive/receiveOutlets";
import { useReceiveSettingsStore } from "../terminal/receive/receiveSettingsStore";
import { setSendOutlets } from "../terminal/send/sendOutlets";
import { setTerminalHooks } from "../terminal/terminalHooks";
import { useStreamStore } from "./streamStore";

export function startStream(): () => void {
  const stream = useStreamStore();
  const receive = useReceiveSettingsStore();
  stream.setMode(receive.controls.rxProtocol);
  stream.hex = receive.controls.hexDisplay;
  stream.encoding = receive.encoding;
  const stops = [
    setReceiveOutlets({
      stream: {
        add: (dir, bytes) => stream.add(dir, bytes),
        feed: (bytes) => stream.feed(bytes),
        clear: () => stream.clear(),
        setHex: (hex) => {
          stream.hex = hex;
        },
        setEncoding: (value) => {
          stream.encoding = value;
        },
      },
    }),
    setTerminalHooks({
      resyncStream: () => stream.resync(),
      streamTx: (bytes) => stream.add("tx", bytes),
    }),
    setSendOutlets({
      streamAdd: (bytes, time) => stream.add("tx", bytes, time),
    }),
    watch(
      () => receive.controls.rxProtocol,
      (mode) => stream.setMode(mode),
    ),
  ];
  return () => {
    for (const stop of stops) stop();
  };
}
