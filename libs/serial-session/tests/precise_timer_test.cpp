/*
 * Checks the timer against the clocks themselves: a sleep may end late but not early, so the tests
 * set no upper limit on it and a busy machine cannot fail them.
 */
#include "quillon/serial-session/precise_timer.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace quillon::session {
namespace {

using namespace std::chrono_literals;

TEST(PreciseTimer, NeverWakesBeforeTheDeadline) {
  PreciseTimer timer;
  // Steps run from no wait at all to 3 ms, so very short and longer sleeps meet the same rule.
  for (const std::chrono::nanoseconds step : {0ns, 1ns, 50000ns, 1000000ns, 3000000ns}) {
    SCOPED_TRACE(step.count());
    const auto deadline = PreciseTimer::now() + step;
    timer.sleep_until(deadline);
    EXPECT_GE(PreciseTimer::now(), deadline);
  }
  // A deadline in the past returns at once instead of waiting for anything.
  timer.sleep_until(PreciseTimer::now() - 1s);
}

TEST(PreciseTimer, MonotonicClockOnlyMovesForward) {
  auto last = PreciseTimer::now();
  for (int i = 0; i < 1000; ++i) {
    const auto now = PreciseTimer::now();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(PreciseTimer, WallClockIsTheSystemClockInMilliseconds) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  // The two system clock readings bracket the call, so the expected value needs no fixed number.
  const auto before =
      duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto wall = static_cast<long long>(wall_clock_ms());
  const auto after =
      duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Both read the same clock; a second either way only allows for differing rounding.
  EXPECT_GE(wall, before - 1000);
  EXPECT_LE(wall, after + 1000);
}

TEST(PreciseTimer, EachThreadHasItsOwn) {
  // The timer is built inside the thread that sleeps on it, while the main thread sleeps on
  // another at about the same time.
  std::thread other([] {
    PreciseTimer timer;
    const auto deadline = PreciseTimer::now() + 2ms;
    timer.sleep_until(deadline);
    EXPECT_GE(PreciseTimer::now(), deadline);
  });
  PreciseTimer timer;
  const auto deadline = PreciseTimer::now() + 2ms;
  timer.sleep_until(deadline);
  EXPECT_GE(PreciseTimer::now(), deadline);
  // Joining comes last so that both sleeps can overlap.
  other.join();
}

}  // namespace
}  // namespace quillon::session
