/*
 * Routes incoming bytes to the decoder of the active protocol. In automatic mode chunks go to the
 * detector first, which holds them until it settles on a protocol; later chunks then bypass
 * detection.
 */
#include "quillon/serial-waveform/wave_decoder.hpp"

namespace quillon::wave {

void WaveDecoder::feed(std::span<const std::uint8_t> chunk, FrameSink& sink) {
  if (m_mode == Protocol::auto_detect && !m_detected) {
    m_detected = m_detector.add(chunk);
    if (!m_detected) return;
    // The staged bytes already include this chunk, so decoding the chunk as well would duplicate
    // its data.
    const std::vector<std::uint8_t> staged = m_detector.take_staging();
    decode(staged, sink);
    return;
  }
  decode(chunk, sink);
}

std::vector<DecodedFrame> WaveDecoder::feed(std::span<const std::uint8_t> chunk) {
  FrameList list;
  feed(chunk, list);
  return std::move(list.frames);
}

void WaveDecoder::decode(std::span<const std::uint8_t> bytes, FrameSink& sink) {
  switch (active_protocol()) {
    case Protocol::justfloat:
      m_justfloat.feed(bytes, m_skip_partial, sink);
      break;
    case Protocol::json:
      m_json.feed(bytes, sink);
      break;
    case Protocol::firewater:
    case Protocol::auto_detect:
      m_firewater.feed(bytes, m_skip_partial, sink);
      break;
  }
}

// Keeps the chosen mode but drops the detection result and partial input, so bytes from before the
// reopening cannot join those that follow.
void WaveDecoder::resync_for_open() {
  m_detector = ProtocolDetector{};
  m_detected.reset();
  m_justfloat = JustFloatDecoder{};
  m_firewater = FireWaterDecoder{};
  m_json = JsonDecoder{};
  m_skip_partial = true;
}

Protocol WaveDecoder::active_protocol() const {
  if (m_mode != Protocol::auto_detect) return m_mode;
  return m_detected.value_or(Protocol::firewater);
}

std::size_t WaveDecoder::buffered() const {
  return m_detector.staging_size() + m_justfloat.buffered() + m_firewater.buffered() +
         m_json.buffered();
}

}  // namespace quillon::wave
