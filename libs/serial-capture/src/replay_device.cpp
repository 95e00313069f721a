/*
 * Presents the received side of a capture as a device that can be read. ReplayControl holds the
 * records, the position and the pace, and ReplayDevice::read takes its bytes from next, which
 * waits until the current record is due or idle_slice has passed. Due times are measured from a
 * base, a clock time paired with a record time, which is set anew on a change of speed, pause or
 * position. A mutex guards this state; the _locked methods expect it to be held, except in the
 * constructor.
 */
#include "quillon/serial-capture/replay_device.hpp"

#include <algorithm>
#include <cstring>

namespace quillon::capture {

ReplayControl::ReplayControl(const Capture& capture, double speed, bool paused)
    : m_speed(speed), m_paused(paused) {
  for (const CaptureRecord& r : capture.records) {
    if (r.direction == Direction::received) m_records.push_back(r);
  }
  restart_clock_locked();
}

void ReplayControl::restart_clock_locked() {
  m_base_steady = Clock::now();
  // Taking the current record's own time as the base makes that record due at once.
  m_base_us = m_index < m_records.size() ? m_records[m_index].time_us : 0;
}

// Needs m_index to be below the record count; next checks this first.
ReplayControl::Clock::time_point ReplayControl::due_locked() const {
  // A speed of zero or less means no waiting: every record is due at once.
  if (m_speed <= 0) return m_base_steady;
  // At speed 2, a record 1,000,000 us after the base is due after 500,000 us.
  const auto offset_us = static_cast<double>(m_records[m_index].time_us - m_base_us) / m_speed;
  return m_base_steady + std::chrono::microseconds(static_cast<std::int64_t>(offset_us));
}

void ReplayControl::set_speed(double speed) {
  std::lock_guard lock(m_mutex);
  m_speed = speed;
  restart_clock_locked();
  m_changed.notify_all();
}

void ReplayControl::set_paused(bool paused) {
  std::lock_guard lock(m_mutex);
  m_paused = paused;
  // A step that was asked for but not used yet must not carry over into a later pause.
  m_step = false;
  restart_clock_locked();
  m_changed.notify_all();
}

void ReplayControl::step() {
  std::lock_guard lock(m_mutex);
  if (m_paused) m_step = true;
  m_changed.notify_all();
}

void ReplayControl::seek(std::uint64_t index) {
  std::lock_guard lock(m_mutex);
  // An index past the end is cut to the record count, the position where nothing is left to read.
  m_index = std::min<std::uint64_t>(index, m_records.size());
  m_offset = 0;
  restart_clock_locked();
  m_changed.notify_all();
}

ReplayPosition ReplayControl::position() const {
  std::lock_guard lock(m_mutex);
  ReplayPosition p;
  p.index = m_index;
  p.total = m_records.size();
  if (!m_records.empty()) {
    const std::int64_t first = m_records.front().time_us;
    p.length_us = m_records.back().time_us - first;
    p.at_us = m_index < m_records.size() ? m_records[m_index].time_us - first : p.length_us;
  }
  p.speed = m_speed;
  p.paused = m_paused;
  return p;
}

std::vector<std::uint8_t> ReplayControl::next(std::size_t max_bytes) {
  std::unique_lock lock(m_mutex);
  // Fixed once, so that repeated wake-ups cannot make the call wait longer.
  const Clock::time_point give_up = Clock::now() + idle_slice;
  for (;;) {
    if (m_index < m_records.size()) {
      const bool due = m_paused ? m_step : Clock::now() >= due_locked();
      if (due) break;
      const Clock::time_point wake = m_paused ? give_up : std::min(give_up, due_locked());
      if (Clock::now() >= give_up) return {};
      m_changed.wait_until(lock, wake);
      // Everything is checked again, since index, speed or pause may have changed during the wait.
      continue;
    }
    // At the end of the records a wake-up leads to another round, because a seek may have moved
    // back.
    if (m_changed.wait_until(lock, give_up) == std::cv_status::timeout) return {};
  }
  const std::vector<std::uint8_t>& data = m_records[m_index].data;
  // A record larger than the buffer is handed out in parts: 10 bytes with room for 4 come as 4, 4
  // and 2.
  const std::size_t n = std::min(max_bytes, data.size() - m_offset);
  std::vector<std::uint8_t> out(data.begin() + static_cast<std::ptrdiff_t>(m_offset),
                                data.begin() + static_cast<std::ptrdiff_t>(m_offset + n));
  m_offset += n;
  if (m_offset == data.size()) {
    m_offset = 0;
    ++m_index;
    // Cleared only when the record is finished, so one step delivers a whole record even over
    // several reads.
    m_step = false;
  }
  return out;
}

driver::IoResult<std::size_t> ReplayDevice::read(std::span<std::uint8_t> buffer) {
  const std::vector<std::uint8_t> bytes = m_control->next(buffer.size());
  if (bytes.empty()) return driver::IoError{driver::IoErrorKind::timed_out, "no data"};
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return bytes.size();
}

driver::IoStatus ReplayDevice::write_all(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  return driver::IoError{driver::IoErrorKind::other, "a replayed capture has no device to send to"};
}

driver::IoResult<std::unique_ptr<driver::Device>> ReplayDevice::try_clone() {
  // The clone shares the control, so both devices read from one position and a byte goes to only
  // one of them.
  return std::unique_ptr<driver::Device>(std::make_unique<ReplayDevice>(m_control));
}

}  // namespace quillon::capture
