// Lets the session's reader feed the waveform state before it frames what arrived.
#pragma once

#include "quillon/serial-session/wave_sink.hpp"
#include "quillon/serial-waveform/wave_state.hpp"

namespace quillon::app {

class WaveFeed final : public session::WaveSink {
 public:
  explicit WaveFeed(wave::WaveState& wave) : m_wave(wave) {}
  void feed(std::span<const std::uint8_t> bytes) override { m_wave.feed(bytes); }
  void resync_for_open() override { m_wave.resync_for_open(); }

 private:
  wave::WaveState& m_wave;
};

}  // namespace quillon::app
