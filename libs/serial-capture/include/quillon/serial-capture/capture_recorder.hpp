// CaptureRecorder: the session's traffic tap that writes a capture.
//
// Times arrive as steady-clock points taken where the bytes were read or written; they become
// wall-clock microseconds through one anchor taken at start, so gaps in the file are the steady
// clock's even when the wall clock is set meanwhile. Called on any thread; never blocks on disk.
#pragma once

#include <memory>

#include "quillon/serial-capture/capture_writer.hpp"
#include "quillon/serial-session/traffic_tap.hpp"

namespace quillon::capture {

class CaptureRecorder final : public session::TrafficTap {
 public:
  explicit CaptureRecorder(std::unique_ptr<CaptureWriter> writer);

  void on_received(std::span<const std::uint8_t> bytes, Clock::time_point at) override;
  void on_sent(std::span<const std::uint8_t> bytes, Clock::time_point at) override;

  CaptureWriter& writer() { return *m_writer; }

 private:
  std::int64_t wall_us(Clock::time_point at) const;

  std::unique_ptr<CaptureWriter> m_writer;
  Clock::time_point m_steady_anchor;
  std::int64_t m_wall_anchor_us;
};

}  // namespace quillon::capture
