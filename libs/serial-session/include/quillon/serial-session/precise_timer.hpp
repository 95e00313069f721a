// PreciseTimer: the waits of a timed thread (auto-send, capture play-out) until absolute
// deadlines on the monotonic clock, as close to the deadline as the system allows, and the
// precise wall clock that stamps what such a thread did.
//
// Create one on the thread that waits and use it only there: it tunes that thread's timer
// (slack, resolution) for as long as it lives.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace quillon::session {

class PreciseTimer {
 public:
  using Nanos = std::chrono::nanoseconds;

  PreciseTimer();
  ~PreciseTimer();
  PreciseTimer(const PreciseTimer&) = delete;
  PreciseTimer& operator=(const PreciseTimer&) = delete;

  // Monotonic time since an arbitrary start, the scale `sleep_until` takes.
  static Nanos now();
  // Returns at `deadline` or soon after (at once when it has passed).
  void sleep_until(Nanos deadline);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

// Milliseconds since the Unix epoch from the system's precise clock.
std::uint64_t wall_clock_ms();

}  // namespace quillon::session
