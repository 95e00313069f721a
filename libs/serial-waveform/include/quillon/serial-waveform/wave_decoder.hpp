// The waveform decoder: turns received bytes into frames in the chosen protocol mode, detecting
// the protocol in "auto" mode from the first data.
//
// `resync_for_open` starts a new connection: buffers and detection are forgotten and the first
// JustFloat segment or FireWater line that completes is dropped (it may be the end of a frame
// sent before the port was opened). Malformed input is dropped silently; every buffer is bounded.
// The decoder half of WaveState, used under its lock; not thread-safe on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"
#include "quillon/serial-waveform/firewater_decoder.hpp"
#include "quillon/serial-waveform/json_decoder.hpp"
#include "quillon/serial-waveform/justfloat_decoder.hpp"
#include "quillon/serial-waveform/protocol.hpp"
#include "quillon/serial-waveform/protocol_detector.hpp"

namespace quillon::wave {

class WaveDecoder {
 public:
  explicit WaveDecoder(Protocol mode = Protocol::auto_detect) : m_mode(mode) {}

  // Hands every frame the chunk completes to `sink`, in stream order.
  void feed(std::span<const std::uint8_t> chunk, FrameSink& sink);
  std::vector<DecodedFrame> feed(std::span<const std::uint8_t> chunk);

  void resync_for_open();

  Protocol mode() const { return m_mode; }
  std::optional<Protocol> detected() const { return m_detected; }
  // The mode, or in "auto" mode the detected protocol (FireWater before any detection).
  Protocol active_protocol() const;
  // Bytes held in staging and the active protocol's buffer.
  std::size_t buffered() const;

 private:
  void decode(std::span<const std::uint8_t> bytes, FrameSink& sink);

  Protocol m_mode;
  ProtocolDetector m_detector;
  std::optional<Protocol> m_detected;
  bool m_skip_partial = false;
  JustFloatDecoder m_justfloat;
  FireWaterDecoder m_firewater;
  JsonDecoder m_json;
};

}  // namespace quillon::wave
