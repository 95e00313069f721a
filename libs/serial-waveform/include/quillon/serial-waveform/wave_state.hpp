// WaveState: the waveform decoder and the sample store under one lock, and every query and
// change the wave_* commands make. Exists for the whole run of the program.
//
// The session's reader thread calls feed() for every received chunk (before framing it) and
// resync_for_open() at the start of every open attempt; the commands call the rest from any
// thread. Each public function takes the lock for its whole work and leaves the state as it
// found it when it refuses its arguments. The lock is taken alone (never while holding another).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-waveform/csv_export.hpp"
#include "quillon/serial-waveform/sample_store.hpp"
#include "quillon/serial-waveform/wave_decoder.hpp"
#include "quillon/serial-waveform/wave_records.hpp"

namespace quillon::wave {

class WaveState {
 public:
  static constexpr std::int64_t k_max_view_width = 32768;

  WaveState() = default;
  WaveState(const WaveState&) = delete;
  WaveState& operator=(const WaveState&) = delete;

  // Decodes a received chunk and stores its frames; returns how many frames were stored.
  std::size_t feed(std::span<const std::uint8_t> bytes);
  // A new connection begins: the decoder resynchronises; the store is kept.
  void resync_for_open();

  WaveSummary summary() const;
  // Decimated traces of the visible channels; "error.wave.viewport" for a bad window.
  Result<WaveView> view(const ViewRequest& request) const;
  // Display value of sample round(`sample`) of every channel, absent outside its range.
  Result<std::vector<std::optional<double>>> cursor(double sample) const;
  // "error.wave.channel" (detail: the index) when the index or a value is out of range.
  Status edit_channel(std::int64_t index, const ChannelEdit& edit);
  void set_paused(bool paused);
  void clear();
  // "error.wave.protocol" (detail: the text) for an unknown mode.
  Status set_protocol(std::string_view mode);
  std::vector<CsvChannel> csv_snapshot() const;

  std::uint64_t dropped_values() const;
  std::size_t decoder_buffered() const;

 private:
  mutable std::mutex m_mutex;
  WaveDecoder m_decoder;
  SampleStore m_store;
};

}  // namespace quillon::wave
