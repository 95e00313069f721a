// ReplayDevice: a Device that "receives" the received side of a capture, so a replay runs through
// the session's reader, framing and waveform exactly as live data does.
//
// ReplayControl is shared by the device, its clones and the commands: pace (1 = original, 2, 10,
// 0 = as fast as possible), pause, single steps and seeking, and the position for a position bar.
// Reads wait at most `idle_slice` and then time out, like a quiet serial port; after the last
// record the device stays quiet until it is closed. Writes fail: there is nothing to send to.
// Every method of both classes may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "quillon/serial-capture/capture_record.hpp"
#include "quillon/serial-driver/device.hpp"

namespace quillon::capture {

struct ReplayPosition {
  std::uint64_t index = 0;  // records delivered
  std::uint64_t total = 0;
  std::int64_t at_us = 0;      // time of the next record from the first one
  std::int64_t length_us = 0;  // time of the last record from the first one
  double speed = 1;
  bool paused = false;
};

class ReplayControl {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds idle_slice{20};

  // Keeps the received records only.
  explicit ReplayControl(const Capture& capture, double speed = 1, bool paused = false);

  void set_speed(double speed);
  void set_paused(bool paused);
  // While paused: deliver the next record now.
  void step();
  void seek(std::uint64_t index);
  ReplayPosition position() const;

  // The next record's bytes once it is due, else empty after at most idle_slice.
  std::vector<std::uint8_t> next(std::size_t max_bytes);

 private:
  void restart_clock_locked();
  Clock::time_point due_locked() const;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<CaptureRecord> m_records;
  std::uint64_t m_index = 0;
  std::size_t m_offset = 0;  // within a record larger than one read
  double m_speed;
  bool m_paused;
  bool m_step = false;
  Clock::time_point m_base_steady;
  std::int64_t m_base_us = 0;
};

class ReplayDevice final : public driver::Device {
 public:
  explicit ReplayDevice(std::shared_ptr<ReplayControl> control) : m_control(std::move(control)) {}

  driver::IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  driver::IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  driver::IoResult<std::unique_ptr<driver::Device>> try_clone() override;

 private:
  std::shared_ptr<ReplayControl> m_control;
};

}  // namespace quillon::capture
