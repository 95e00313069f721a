/*
 * Loads a whole capture, then writes the records of one direction to a device, each at its
 * recorded distance from the first of them. Deadlines are counted from a single start time, so
 * time spent in writes does not add up from record to record. Waits are sliced to notice the stop
 * flag, and the byte counts so far go back to the caller when playing ends early without an error.
 */
#include "capture_stream.hpp"

#include <time.h>

#include <algorithm>

#include "quillon/serial-capture/capture_reader.hpp"

namespace quillon::sim {

namespace {

using Nanos = std::chrono::nanoseconds;
// Waits are cut into slices so that stop is seen.
constexpr Nanos slice = std::chrono::milliseconds(20);

Nanos monotonic_now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

void sleep_until(Nanos when) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(when.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(when.count() % 1000000000);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

Result<CapturePlayed> play_capture(
    const Options& options, driver::Device& device, const std::atomic<bool>& stop, Nanos end,
    const std::function<bool(const driver::IoError&)>& nobody_there) {
  Result<capture::Capture> loaded = capture::read_capture(options.capture_file);
  if (!loaded) return Error{"io", loaded.error().detail};
  const capture::Direction side = options.capture_side == CaptureSide::sent
                                      ? capture::Direction::sent
                                      : capture::Direction::received;
  CapturePlayed played;
  std::optional<std::int64_t> first_us;
  const Nanos start = monotonic_now();
  for (const capture::CaptureRecord& r : loaded.value().records) {
    if (r.direction != side) continue;
    if (!first_us) first_us = r.time_us;
    // The first matching record is due at once. With first_us at 5000, a record at 7500 is due
    // 2500 us after start.
    const Nanos deadline = start + std::chrono::microseconds(r.time_us - *first_us);
    for (Nanos now = monotonic_now(); now < deadline && !stop; now = monotonic_now()) {
      sleep_until(std::min({deadline, now + slice, end}));
      // A wait that reaches `end` returns before the pending record is written, and counts as
      // success.
      if (monotonic_now() >= end) return played;
    }
    if (stop) break;
    if (driver::IoStatus written = device.write_all(r.data); written) {
      played.sent += r.data.size();
    } else if (nobody_there(written.error())) {
      played.dropped += r.data.size();
    } else {
      return Error{"io", written.error().text};
    }
  }
  return played;
}

}  // namespace quillon::sim
