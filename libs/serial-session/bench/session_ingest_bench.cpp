// Session ingest: bytes per second from a device that delivers as fast as it can, through the
// reader, framer, batching and the serial:data JSON, counted by an emitter that reads the JSON
// only as far as it must to count the bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/pty_pair.hpp"

namespace quillon::session {
namespace {

constexpr std::size_t total_bytes = 256ull * 1024 * 1024;

std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
  return out;
}

// Keeps only the amount of JSON text and notices the end of the connection, so that the bench
// measures the core, not its counting.
class CountingEmitter : public Emitter {
 public:
  void emit(std::string_view event, std::string text) override {
    std::lock_guard lock(m_mutex);
    m_json += text.size();
    if (event == "serial:close") {
      m_closed = true;
      m_changed.notify_all();
    }
  }
  void wait_closed() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_closed; });
  }
  void reset() {
    std::lock_guard lock(m_mutex);
    m_json = 0;
    m_closed = false;
  }
  std::size_t json_chars() {
    std::lock_guard lock(m_mutex);
    return m_json;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_json = 0;
  bool m_closed = false;
};

// Counts what the reader took from the device (it is fed every read before framing).
class CountingWave : public WaveSink {
 public:
  void feed(std::span<const std::uint8_t> bytes) override {
    const std::size_t now = m_bytes.fetch_add(bytes.size()) + bytes.size();
    if (now >= m_target) {
      std::lock_guard lock(m_mutex);
      m_changed.notify_all();
    }
  }
  void resync_for_open() override {}
  void expect(std::size_t bytes) {
    m_bytes = 0;
    m_target = bytes;
  }
  void wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_bytes.load() >= m_target; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::atomic<std::size_t> m_bytes{0};
  std::size_t m_target = 0;
};

// Hands out reads of up to 64 KiB from a pattern until `total` bytes are out, then reports the
// end of data, which ends the connection after everything was framed and emitted.
class MemoryDevice : public driver::Device {
 public:
  MemoryDevice(std::shared_ptr<const std::vector<std::uint8_t>> data, std::size_t total)
      : m_data(std::move(data)), m_left(total) {}
  driver::IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min({buffer.size(), m_data->size(), m_left});
    std::memcpy(buffer.data(), m_data->data(), n);
    m_left -= n;
    return n;
  }
  driver::IoStatus write_all(std::span<const std::uint8_t>) override { return {}; }
  driver::IoResult<std::unique_ptr<driver::Device>> try_clone() override {
    return std::unique_ptr<driver::Device>(std::make_unique<MemoryDevice>(m_data, m_left));
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> m_data;
  std::size_t m_left;
};

FrameRule rule_for(std::int64_t index) {
  switch (index) {
    case 1:
      return DelimiterRule{{}, {0x0D, 0x0A}};
    case 2:
      return FixedRule{64};
    default:
      return TimeoutRule{};
  }
}

void BM_IngestMemoryDevice(benchmark::State& state) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(pattern(65536));
  CountingEmitter emitter;
  Session session(emitter, nullptr, [data](std::string_view, const driver::SerialConfig&) {
    return Result<std::unique_ptr<driver::Device>>(
        std::make_unique<MemoryDevice>(data, total_bytes));
  });
  (void)session.configure_framing(100, rule_for(state.range(0)), 1);
  std::size_t json = 0;
  for (auto _ : state) {
    emitter.reset();
    (void)session.open("memory", {});
    emitter.wait_closed();
    state.PauseTiming();
    json += emitter.json_chars();
    session.close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes));
  state.counters["json_chars_per_byte"] =
      static_cast<double>(json) / static_cast<double>(state.iterations() * total_bytes);
}

void BM_IngestPty(benchmark::State& state) {
  const std::vector<std::uint8_t> data = pattern(total_bytes / 4);
  CountingEmitter emitter;
  CountingWave wave;
  Session session(emitter, &wave);
  (void)session.configure_framing(100, rule_for(state.range(0)), 1);
  for (auto _ : state) {
    test::PtyPair pty;
    wave.expect(data.size());
    (void)session.open(pty.path(), {3000000, 8, 1, driver::Parity::none, false, false});
    std::thread writer([&] { pty.write(data); });
    wave.wait();
    writer.join();
    state.PauseTiming();
    session.close();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_IngestMemoryDevice)
    ->ArgName("rule")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IngestPty)
    ->ArgName("rule")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::session
