// quillon-sim: a small device for trying the program and for tests when no board is at hand.
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "options.hpp"
#include "simulator.hpp"

namespace {

// Turns SIGINT and SIGTERM into a stop request; they are blocked in every other thread.
void watch_signals(const sigset_t& signals, std::atomic<bool>& stop,
                   const std::atomic<bool>& done) {
  const timespec poll_every{0, 100000000};
  while (!done) {
    if (::sigtimedwait(&signals, nullptr, &poll_every) > 0) stop = true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillon;
  const std::vector<std::string> args(argv + 1, argv + argc);
  Result<sim::Options> options = sim::parse_options(args);
  if (!options) {
    fmt::print(stderr, "quillon-sim: {}\n{}", options.error().detail, sim::usage());
    return 2;
  }
  if (options.value().help) {
    fmt::print("{}", sim::usage());
    return 0;
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGPIPE);  // a client that left is a write error, not a signal
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  sigdelset(&signals, SIGPIPE);
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::thread watcher([&] { watch_signals(signals, stop, done); });

  Result<sim::RunStats> stats = sim::run(options.value(), stop, [](const std::string& where) {
    fmt::print("ready {}\n", where);
    std::fflush(stdout);
  });
  done = true;
  watcher.join();
  if (!stats) {
    fmt::print(stderr, "quillon-sim: {}\n", stats.error().detail);
    return 1;
  }
  fmt::print(stderr, "quillon-sim: sent {} bytes, dropped {}, echoed {}\n", stats.value().sent,
             stats.value().dropped, stats.value().echoed);
  return 0;
}
