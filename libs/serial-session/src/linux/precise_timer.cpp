/*
 * Monotonic clock and absolute sleep for Linux, plus a wall clock in milliseconds.
 */
#include "quillon/serial-session/precise_timer.hpp"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

namespace quillon::session {

struct PreciseTimer::State {};

// Timer slack belongs to the calling thread, so construct the timer on the thread that will sleep.
PreciseTimer::PreciseTimer() {
  // The default 50 us slack alone more than doubles the jitter of 1 ms waits.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

PreciseTimer::~PreciseTimer() = default;

PreciseTimer::Nanos PreciseTimer::now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

void PreciseTimer::sleep_until(Nanos deadline) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(deadline.count() % 1000000000);
  // The deadline is absolute, so restarting after a signal does not lengthen the wait.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

std::uint64_t wall_clock_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // 5 s and 2999999 ns give 5002.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace quillon::session
