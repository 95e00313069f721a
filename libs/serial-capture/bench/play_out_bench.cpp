// How closely a play-out keeps the recorded gaps: records 2 ms apart written to a pseudo-terminal
// through the session, each arrival compared with its offset from the first. Reports the mean and
// the worst lateness in microseconds (the goal is under 1 ms on an idle machine).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <benchmark/benchmark.h>

#include "quillon/serial-capture/play_out.hpp"
#include "quillon/serial-session/session.hpp"
#include "quillon/test/pty_pair.hpp"

namespace quillon::capture {
namespace {

class NullEmitter : public session::Emitter {
 public:
  void emit(std::string_view, std::string) override {}
};

void BM_PlayOutTiming(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::int64_t gap_us = 2000;
  Capture capture;
  for (int i = 0; i < count; ++i) {
    capture.records.push_back({Direction::sent, i * gap_us, {static_cast<std::uint8_t>(i)}});
  }
  double worst_us = 0;
  double sum_us = 0;
  std::int64_t samples = 0;
  for (auto _ : state) {
    test::PtyPair pty;
    NullEmitter emitter;
    session::Session session(emitter);
    if (!session.open(pty.path(), {}).ok()) {
      state.SkipWithError("open failed");
      return;
    }
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    auto player = PlayOut::start(
        capture, Direction::sent, [&](std::span<const std::uint8_t> b) { return session.write(b); },
        [&](const PlayOutReport&) {
          std::lock_guard lock(mutex);
          done = true;
          done_cv.notify_all();
        });
    std::optional<std::chrono::steady_clock::time_point> first;
    for (int got = 0; got < count;) {
      pollfd p{pty.master_fd(), POLLIN, 0};
      ::poll(&p, 1, 1000);
      const auto now = std::chrono::steady_clock::now();
      for (std::size_t n = pty.read_available().size(); n > 0; --n) {
        if (!first) first = now;
        const double late = std::chrono::duration<double, std::micro>(now - *first).count() -
                            static_cast<double>(got * gap_us);
        worst_us = std::max(worst_us, late);
        sum_us += late;
        ++samples;
        ++got;
      }
    }
    std::unique_lock lock(mutex);
    done_cv.wait(lock, [&] { return done; });
  }
  state.counters["mean_late_us"] = samples ? sum_us / static_cast<double>(samples) : 0;
  state.counters["worst_late_us"] = worst_us;
}
BENCHMARK(BM_PlayOutTiming)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::capture
