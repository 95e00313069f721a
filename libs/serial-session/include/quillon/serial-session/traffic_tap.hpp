// TrafficTap: sees every byte the connection reads or writes, with the time it was read or
// written, for capture. TapSlot holds the one tap in force (or none); the session wraps each
// device it opens so that its reads and writes pass through the slot.
//
// Taps are called on the reader, writer and auto-send threads and must not block. The slot may
// be set or cleared from any thread; a tap cleared while a call is under way stays alive until
// that call returns.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace quillon::session {

class TrafficTap {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TrafficTap() = default;
  virtual void on_received(std::span<const std::uint8_t> bytes, Clock::time_point at) = 0;
  virtual void on_sent(std::span<const std::uint8_t> bytes, Clock::time_point at) = 0;
};

class TapSlot {
 public:
  void set(std::shared_ptr<TrafficTap> tap) { m_tap.store(std::move(tap)); }
  std::shared_ptr<TrafficTap> get() const { return m_tap.load(std::memory_order_acquire); }

 private:
  std::atomic<std::shared_ptr<TrafficTap>> m_tap;
};

}  // namespace quillon::session
