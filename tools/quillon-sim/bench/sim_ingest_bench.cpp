// Session ingest from a TCP client device fed by the simulator on loopback (raw bytes as fast as
// it can send): bytes per second through reader, framer, batching and JSON.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "quillon/serial-session/session.hpp"

namespace quillon::session {
namespace {

constexpr std::size_t total_bytes = 256ull * 1024 * 1024;

class NullEmitter : public Emitter {
 public:
  void emit(std::string_view, std::string) override {}
};

// Counts what the reader took from the device (every read is fed here before framing).
class CountingWave : public WaveSink {
 public:
  void feed(std::span<const std::uint8_t> bytes) override {
    if (m_bytes.fetch_add(bytes.size()) + bytes.size() >= total_bytes) {
      std::lock_guard lock(m_mutex);
      m_changed.notify_all();
    }
  }
  void resync_for_open() override { m_bytes = 0; }
  void wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_bytes.load() >= total_bytes; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::atomic<std::size_t> m_bytes{0};
};

// Starts the simulator as a TCP server and returns its pid and the port it reports.
pid_t start_simulator(std::string& endpoint) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::string args[] = {QUILLON_SIM_PATH, "--device", "TCP-S:127.0.0.1:0", "--stream", "raw"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                  args[3].data(), args[4].data(), nullptr};
  pid_t pid = -1;
  ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char c;
  std::string line;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  endpoint = line.substr(line.find(' ') + 1);
  return pid;
}

void BM_IngestTcpFromSimulator(benchmark::State& state) {
  std::string endpoint;
  const pid_t pid = start_simulator(endpoint);
  if (pid <= 0 || endpoint.rfind("TCP-S:", 0) != 0) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  const std::string path = "TCP-C:" + endpoint.substr(6);
  NullEmitter emitter;
  CountingWave wave;
  Session session(emitter, &wave);
  for (auto _ : state) {
    if (!session.open(path, {})) {
      state.SkipWithError("cannot connect to the simulator");
      break;
    }
    wave.wait();
    state.PauseTiming();
    session.close();
    state.ResumeTiming();
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes));
}

BENCHMARK(BM_IngestTcpFromSimulator)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon::session
