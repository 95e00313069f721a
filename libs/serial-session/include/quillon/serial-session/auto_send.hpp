// AutoSend: writes the same bytes to a device again and again at a fixed interval on its own
// "serial-auto" thread, reporting progress and its end as "serial:auto" events.
//
// Waits on absolute CLOCK_MONOTONIC deadlines with 1 ns timer slack, sliced at 50 ms so a stop
// takes effect quickly; missed writes are dropped, not caught up. Writes go through its own device
// clone, without the session's locks. Owned by the Connection; start and stop are called under
// the session's operation lock. Destroying it stops it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-session/emitter.hpp"

namespace quillon::session {

class AutoSend {
 public:
  static constexpr std::chrono::milliseconds slice{50};
  static constexpr std::chrono::milliseconds report_every{50};

  // `interval_ms` 0 is taken as 1. Fails with "error.serial.io" when the thread cannot start.
  static Result<std::unique_ptr<AutoSend>> start(std::unique_ptr<driver::Device> device,
                                                 std::vector<std::uint8_t> payload,
                                                 std::uint64_t interval_ms, std::uint64_t id,
                                                 Emitter& emitter);

  AutoSend() = default;
  AutoSend(const AutoSend&) = delete;
  AutoSend& operator=(const AutoSend&) = delete;
  ~AutoSend();

  // Sets the stop flag, cuts short a write the device is holding up, and waits for the thread,
  // which sends its final report first.
  void stop();

 private:
  std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
  // Only the run holds the handle, so a run that ended on a failed write lets go of the device
  // at once; stop() reaches it through here to cut a pending write short.
  std::weak_ptr<driver::Device> m_device;
  std::thread m_thread;
};

}  // namespace quillon::session
