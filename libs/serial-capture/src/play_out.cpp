/*
 * Plays one direction of a capture through a write callback on its own thread, keeping the
 * recorded gaps. start copies the matching records, so the capture need not outlive the call, and
 * run waits for each record's deadline, writes it and at the end hands a report to done. Both
 * callbacks run on the player thread.
 */
#include "quillon/serial-capture/play_out.hpp"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "quillon/serial-session/precise_timer.hpp"

namespace quillon::capture {

namespace {

using Nanos = std::chrono::nanoseconds;
// Long waits are cut so that stop() is seen quickly.
constexpr Nanos slice = std::chrono::milliseconds(20);

Nanos monotonic_now() { return session::PreciseTimer::now(); }

}  // namespace

Result<std::unique_ptr<PlayOut>> PlayOut::start(const Capture& capture, Direction side, Write write,
                                                Done done) {
  std::vector<CaptureRecord> records;
  for (const CaptureRecord& r : capture.records) {
    if (r.direction == side) records.push_back(r);
  }
  auto player = std::make_unique<PlayOut>(Token{});
  try {
    player->m_thread = std::thread(
        [p = player.get(), records = std::move(records), write = std::move(write),
         done = std::move(done)]() mutable { p->run(std::move(records), write, done); });
  } catch (const std::system_error& e) {
    return Error{"error.capture.play", os_error_text(e.code().value())};
  }
  return player;
}

PlayOut::~PlayOut() {
  stop();
  // The thread uses this object, so it must end first. For the same reason done must not destroy
  // the PlayOut, as the thread would join itself.
  if (m_thread.joinable()) m_thread.join();
}

void PlayOut::run(std::vector<CaptureRecord> records, Write write, Done done) {
  ::pthread_setname_np(::pthread_self(), "capture-player");
  // Tuned for this thread: the default timer slack alone would use up much of a 1 ms budget.
  session::PreciseTimer timer;
  PlayOutReport report;
  const Nanos start = monotonic_now();
  const std::int64_t first_us = records.empty() ? 0 : records.front().time_us;
  for (const CaptureRecord& r : records) {
    // Deadlines count from the common start, so late writes do not add up. With a first record at
    // 1000 us, one at 4500 us is due 3500 us after the start.
    const Nanos deadline = start + std::chrono::microseconds(r.time_us - first_us);
    for (Nanos now = monotonic_now(); now < deadline && !m_stop.load(std::memory_order_acquire);
         now = monotonic_now()) {
      timer.sleep_until(std::min(deadline, now + slice));
    }
    // Checked again because the wait also ends on a stop, and the record must then not be written.
    if (m_stop.load(std::memory_order_acquire)) {
      report.stopped = true;
      break;
    }
    if (Status s = write(r.data); !s) {
      report.error = s.error();
      break;
    }
    // Counts only records that write accepted, so after an error the report tells how far playing
    // got.
    ++report.records;
    report.bytes += r.data.size();
  }
  if (done) done(report);
}

}  // namespace quillon::capture
