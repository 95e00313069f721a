// ReceiveHandler: what the reader does with each of its events. It keeps the connection's framer
// in step with the session's framing settings, feeds the waveform sink, batches the framer's
// chunks and emits "serial:data" at most every 16 ms and "wave:changed" at most every 33 ms (at
// once for the first data and when the connection ends).
//
// One per connection, owned and called by its reader thread only; time is passed in.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-session/chunk_batch.hpp"
#include "quillon/serial-session/emitter.hpp"
#include "quillon/serial-session/frame_rule.hpp"
#include "quillon/serial-session/framer.hpp"
#include "quillon/serial-session/wave_sink.hpp"

namespace quillon::session {

class ReceiveHandler {
 public:
  static constexpr std::chrono::milliseconds data_interval{16};
  static constexpr std::chrono::milliseconds wave_interval{33};

  // `wave` may be null. `opened_at` counts as the last "wave:changed".
  ReceiveHandler(Emitter& emitter, WaveSink* wave, const FramingSettingsStore& settings,
                 FrameCounter& counter, TimePoint opened_at);

  void on_data(std::span<const std::uint8_t> bytes, TimePoint now);
  void on_idle(TimePoint now);
  // Nothing waits for time: no open frame, no held chunk, no pending "wave:changed". on_idle
  // would do nothing until new data comes (a settings change is taken with that data).
  bool quiet() const { return !m_framer.frame_open() && m_batch.empty() && !m_data_seen; }
  // The reader left its loop: flush and emit what is left.
  void on_closed(TimePoint now);
  // The device of the current connection failed: remaining data, the error, the close.
  void on_error(const Error& error, TimePoint now);

 private:
  void check_settings();
  void emit_data();
  void finish(bool final_event, TimePoint now);

  Emitter& m_emitter;
  WaveSink* m_wave;
  const FramingSettingsStore& m_settings;
  std::optional<std::uint64_t> m_seen_revision;
  Framer m_framer;
  ChunkBatch m_batch;
  std::vector<DataChunk> m_scratch;
  std::optional<TimePoint> m_last_data_emit;
  TimePoint m_last_wave_notice;
  bool m_data_seen = false;
};

}  // namespace quillon::session
