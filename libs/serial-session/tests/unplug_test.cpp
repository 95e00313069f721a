// Unplugging again and again while a 1 ms auto-send writes and the device sends fast: every
// cycle ends with exactly one "serial:error" and one "serial:close", and nothing is left behind
// (descriptors, threads, a busy thread).
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-session/session.hpp"
#include "quillon/test/process_usage.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using namespace quillon::test;

const driver::SerialConfig config{115200, 8, 1, driver::Parity::none, false, false};

TEST(Unplug, HundredCyclesDuringAutoSendLeaveNothingBehind) {
  RecordingEmitter emitter;
  Session session(emitter);
  const std::size_t fds_before = open_fd_count();
  const std::size_t threads_before = task_count();
  const std::vector<std::uint8_t> burst(16384, 'r');

  for (std::size_t cycle = 1; cycle <= 100; ++cycle) {
    SCOPED_TRACE(cycle);
    PtyPair pty;
    ASSERT_TRUE(session.open(pty.path(), config).ok());
    ASSERT_TRUE(session.start_auto_send({'a', 'u', 't', 'o', '\n'}, 1, cycle).ok());
    // The auto-send is writing (something reached the device) and the device sends fast.
    while (pty.read_available().empty()) pty.write(burst);
    pty.write(burst);
    pty.unplug();
    ASSERT_TRUE(emitter.wait_until([&](const std::vector<Event>& all) {
      return RecordingEmitter::count(all, "serial:close") == cycle;
    }));
    const std::vector<Event> all = emitter.events();
    EXPECT_EQ(RecordingEmitter::count(all, "serial:error"), cycle);
  }

  // Without a close from the user: the failed connection let go of everything by itself.
  std::size_t fds = 0;
  std::size_t threads = 0;
  EXPECT_TRUE(settles_at(open_fd_count, fds_before, &fds)) << fds << " vs " << fds_before;
  EXPECT_TRUE(settles_at(task_count, threads_before, &threads))
      << threads << " vs " << threads_before;

  // Idle: nothing left spinning (far below one busy core over the half second).
  const auto cpu_before = cpu_time();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(cpu_time() - cpu_before, std::chrono::milliseconds(100));

  const std::vector<Event> all = emitter.events();
  EXPECT_EQ(RecordingEmitter::count(all, "serial:error"), 100u);
  EXPECT_EQ(RecordingEmitter::count(all, "serial:close"), 100u);
  for (const Event& e : all) {
    if (e.name == "serial:error") {
      EXPECT_EQ(e.json()["code"], "error.serial.io") << e.payload;
    }
  }
}

}  // namespace
}  // namespace quillon::session
