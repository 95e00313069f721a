/*
 * Writes the payload once at the start and then once per interval, gathering counts that go out as
 * events. start() moves the device and payload into a Run on a new thread and keeps a weak
 * reference to the device and a share of the stop flag. stop() reaches the run through these two
 * and then joins it.
 */
#include "quillon/serial-session/auto_send.hpp"

#include <pthread.h>

#include <algorithm>
#include <system_error>

#include "quillon/serial-session/event_json.hpp"
#include "quillon/serial-session/precise_timer.hpp"

namespace quillon::session {

namespace {

using Nanos = std::chrono::nanoseconds;

Nanos monotonic_now() { return PreciseTimer::now(); }

struct Run {
  std::shared_ptr<driver::Device> device;
  std::vector<std::uint8_t> payload;
  Nanos interval;
  std::uint64_t id;
  Emitter& emitter;
  std::shared_ptr<std::atomic<bool>> stop;

  std::uint64_t sends = 0;
  std::uint64_t bytes = 0;
  std::uint64_t first_at = 0;

  // Zeroing the counts makes the next successful write take a new first_at, so a report covers
  // just the writes since the one before.
  void report() {
    emitter.emit(event_auto, auto_send_json({id, sends, bytes, first_at, false, std::nullopt}));
    sends = 0;
    bytes = 0;
  }

  void wait_until(PreciseTimer& timer, Nanos deadline) {
    while (!stop->load(std::memory_order_acquire)) {
      const Nanos now = monotonic_now();
      if (now >= deadline) return;
      // With 120 ms to go this sleeps 50, 50 and 20 ms, with a look at the stop flag before each
      // slice.
      timer.sleep_until(std::min(deadline, now + Nanos(AutoSend::slice)));
    }
  }

  void operator()() {
    ::pthread_setname_np(::pthread_self(), "serial-auto");
    PreciseTimer timer;

    const Nanos start = monotonic_now();
    Nanos deadline = start + interval;
    Nanos last_report = start;
    std::optional<Error> failure;
    while (!stop->load(std::memory_order_acquire)) {
      const std::uint64_t at = wall_clock_ms();
      if (driver::IoStatus written = device->write_all(payload); !written) {
        // A write cut short by a stop is the stop, not a failure.
        if (written.error().kind != driver::IoErrorKind::cancelled) {
          failure = Error{"error.serial.io", written.error().text};
        }
        break;
      }
      if (sends == 0) first_at = at;
      sends += 1;
      bytes += payload.size();
      Nanos now = monotonic_now();
      if (interval >= Nanos(AutoSend::report_every) ||
          now - last_report >= Nanos(AutoSend::report_every)) {
        report();
        last_report = now = monotonic_now();
      }
      // Write k is due at start + k * interval; a missed one is dropped, not caught up.
      if (deadline < now) deadline = now;
      wait_until(timer, deadline);
      // At a 10 ms interval, a first write that returns at 25 ms moves the deadline from 10 to 25;
      // the second goes out at once and the third is due at 35.
      deadline += interval;
    }
    // Counts left over are reported first, because the closing event carries zeros.
    device.reset();
    if (sends > 0) report();
    emitter.emit(event_auto, auto_send_json({id, 0, 0, 0, true, std::move(failure)}));
  }
};

}  // namespace

Result<std::unique_ptr<AutoSend>> AutoSend::start(std::unique_ptr<driver::Device> device,
                                                  std::vector<std::uint8_t> payload,
                                                  std::uint64_t interval_ms, std::uint64_t id,
                                                  Emitter& emitter) {
  auto auto_send = std::make_unique<AutoSend>();
  // A year is "never again" for a person and keeps the deadline arithmetic far from overflow.
  constexpr std::uint64_t longest_ms = 365ULL * 24 * 3600 * 1000;
  const Nanos interval =
      std::chrono::milliseconds(std::clamp<std::uint64_t>(interval_ms, 1, longest_ms));
  std::shared_ptr<driver::Device> shared = std::move(device);
  auto_send->m_device = shared;
  try {
    auto_send->m_thread = std::thread(
        Run{std::move(shared), std::move(payload), interval, id, emitter, auto_send->m_stop});
  } catch (const std::system_error& e) {
    return Error{"error.serial.io", os_error_text(e.code().value())};
  }
  return auto_send;
}

AutoSend::~AutoSend() { stop(); }

void AutoSend::stop() {
  // The flag is set before the interrupt, so a write cut short finds the loop already told to end.
  // After a run has released the device lock() gives null, and a second call has nothing to join.
  m_stop->store(true, std::memory_order_release);
  if (auto device = m_device.lock()) device->interrupt_writes();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace quillon::session
