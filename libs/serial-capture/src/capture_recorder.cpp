/*
 * Passes serial traffic to a CaptureWriter with wall-clock time stamps. The constructor reads
 * Clock and the system clock once, as a pair of anchors, and wall_us places a time point by its
 * distance from the first: 1500 us after the anchor becomes the wall anchor plus 1500.
 */
#include "quillon/serial-capture/capture_recorder.hpp"

#include <chrono>

namespace quillon::capture {

CaptureRecorder::CaptureRecorder(std::unique_ptr<CaptureWriter> writer)
    : m_writer(std::move(writer)),
      m_steady_anchor(Clock::now()),
      m_wall_anchor_us(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count()) {}

std::int64_t CaptureRecorder::wall_us(Clock::time_point at) const {
  return m_wall_anchor_us +
         std::chrono::duration_cast<std::chrono::microseconds>(at - m_steady_anchor).count();
}

void CaptureRecorder::on_received(std::span<const std::uint8_t> bytes, Clock::time_point at) {
  m_writer->add(Direction::received, wall_us(at), bytes);
}

void CaptureRecorder::on_sent(std::span<const std::uint8_t> bytes, Clock::time_point at) {
  m_writer->add(Direction::sent, wall_us(at), bytes);
}

}  // namespace quillon::capture
