// Auto-send at 1 ms: how far 5000 writes land from their schedule (start + k ms, moved on only
// after a missed write), as median and 99th percentile of the absolute deviation in microseconds.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "quillon/serial-session/auto_send.hpp"

namespace quillon::session {
namespace {

constexpr std::size_t sends = 5000;

std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Log {
  std::mutex mutex;
  std::condition_variable full;
  std::vector<std::int64_t> times;
};

// Stamps each write; the clock read is all it does.
class StampingDevice : public driver::Device {
 public:
  explicit StampingDevice(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
  driver::IoResult<std::size_t> read(std::span<std::uint8_t>) override { return std::size_t{0}; }
  driver::IoStatus write_all(std::span<const std::uint8_t>) override {
    const std::int64_t now = monotonic_ns();
    std::lock_guard lock(m_log->mutex);
    if (m_log->times.size() < sends) m_log->times.push_back(now);
    if (m_log->times.size() == sends) m_log->full.notify_all();
    return {};
  }
  driver::IoResult<std::unique_ptr<driver::Device>> try_clone() override {
    return std::unique_ptr<driver::Device>(std::make_unique<StampingDevice>(m_log));
  }

 private:
  std::shared_ptr<Log> m_log;
};

class NullEmitter : public Emitter {
 public:
  void emit(std::string_view, std::string) override {}
};

void BM_AutoSendSchedule(benchmark::State& state) {
  NullEmitter emitter;
  std::vector<double> deviations;
  std::vector<double> gaps;  // distance of each interval between writes from 1 ms
  std::size_t missed = 0;
  for (auto _ : state) {
    auto log = std::make_shared<Log>();
    log->times.reserve(sends);
    auto run = AutoSend::start(std::make_unique<StampingDevice>(log), {1, 2, 3}, 1, 1, emitter);
    if (!run) {
      state.SkipWithError(run.error().detail.c_str());
      return;
    }
    {
      std::unique_lock lock(log->mutex);
      log->full.wait(lock, [&] { return log->times.size() == sends; });
    }
    run.value()->stop();
    // The schedule as the sender keeps it: write k is due one interval after write k-1 was due,
    // or at once when that is already past (a missed write is dropped, the schedule moves on).
    std::int64_t due = log->times.front();
    for (std::size_t k = 1; k < sends; ++k) {
      const std::int64_t next = due + 1000000;
      if (next < log->times[k - 1]) {
        due = log->times[k - 1];
        ++missed;
      } else {
        due = next;
      }
      deviations.push_back(std::abs(static_cast<double>(log->times[k] - due)) / 1000.0);
      gaps.push_back(std::abs(static_cast<double>(log->times[k] - log->times[k - 1] - 1000000)) /
                     1000.0);
    }
  }
  auto percentile = [](std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["median_us"] = percentile(deviations, 0.5);
  state.counters["p99_us"] = percentile(deviations, 0.99);
  state.counters["max_us"] = deviations.back();
  state.counters["gap_p99_us"] = percentile(gaps, 0.99);
  state.counters["missed"] = static_cast<double>(missed);
}

BENCHMARK(BM_AutoSendSchedule)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::session
