/*
 * Carries each read through the framer and the batch to the emitter. The public calls first apply
 * changed settings and end in finish(), which decides whether to emit; in between, the framer
 * fills m_scratch and the batch empties it. Nothing here runs on a timer, so data held back waits
 * for the next call.
 */
#include "quillon/serial-session/receive_handler.hpp"

#include "quillon/serial-session/event_json.hpp"

namespace quillon::session {

ReceiveHandler::ReceiveHandler(Emitter& emitter, WaveSink* wave,
                               const FramingSettingsStore& settings, FrameCounter& counter,
                               TimePoint opened_at)
    : m_emitter(emitter),
      m_wave(wave),
      m_settings(settings),
      m_framer(counter),
      m_last_wave_notice(opened_at) {}

void ReceiveHandler::check_settings() {
  // The revision only saves the copy; what counts is whether the settings differ.
  const std::uint64_t revision = m_settings.revision();
  if (m_seen_revision == revision) return;
  m_seen_revision = revision;
  // The revision was read before this copy, so a change in between is applied now and merely
  // compared once more on the next call.
  m_framer.apply(m_settings.get(), m_scratch);
  m_batch.add_all(m_scratch);
}

void ReceiveHandler::on_data(std::span<const std::uint8_t> bytes, TimePoint now) {
  check_settings();
  if (m_wave != nullptr) m_wave->feed(bytes);
  m_data_seen = true;
  // Must precede push(): with a 50 ms timeout, the last byte at 0 and a read at 80, the old frame
  // has to close before the new bytes could join it.
  m_framer.idle_check(now, m_scratch);
  m_framer.push(bytes, now, m_scratch);
  m_batch.add_all(m_scratch);
  finish(false, now);
}

void ReceiveHandler::on_idle(TimePoint now) {
  check_settings();
  m_framer.idle_check(now, m_scratch);
  m_batch.add_all(m_scratch);
  finish(false, now);
}

void ReceiveHandler::on_closed(TimePoint now) {
  check_settings();
  m_framer.flush(m_scratch);
  m_batch.add_all(m_scratch);
  finish(true, now);
}

void ReceiveHandler::on_error(const Error& error, TimePoint now) {
  check_settings();
  // The batch goes out before the error; finish() then finds it empty and has only the wave notice
  // left.
  if (!m_batch.empty()) emit_data();
  m_emitter.emit(event_error, error_json(error));
  m_emitter.emit(event_close, "null");
  finish(true, now);
}

void ReceiveHandler::emit_data() {
  std::vector<DataChunk> chunks = m_batch.take();
  m_emitter.emit(event_data, data_chunks_json(chunks));
}

void ReceiveHandler::finish(bool final_event, TimePoint now) {
  // The first batch goes at once. After an emit at 0 ms, data at 10 stays in the batch and a call
  // at 17 sends it.
  if (!m_batch.empty() &&
      (final_event || !m_last_data_emit || now - *m_last_data_emit >= data_interval)) {
    emit_data();
    m_last_data_emit = now;
  }
  if (m_data_seen && (final_event || now - m_last_wave_notice >= wave_interval)) {
    m_data_seen = false;
    m_last_wave_notice = now;
    m_emitter.emit(event_wave_changed, "null");
  }
}

}  // namespace quillon::session
