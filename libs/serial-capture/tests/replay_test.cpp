/*
 * Tests the two ways of using a finished capture: replaying its received side as if it were a
 * device, and playing one side out through a write callback. For replay, a ReplayControl holds the
 * place, speed and pause state; the tests either call it directly or put a ReplayDevice on it
 * behind a real session. For play-out, the records go to a pseudo-terminal or to a stub, and the
 * final report is awaited through Played. Timing checks use lower bounds only, so a slow machine
 * cannot fail them.
 */
#include <gtest/gtest.h>

#include "capture_helpers.hpp"
#include "quillon/serial-capture/play_out.hpp"
#include "quillon/serial-capture/replay_device.hpp"
#include "quillon/serial-session/session.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::capture {
namespace {

using test::Bytes;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const driver::SerialConfig config{115200, 8, 1, driver::Parity::none, false, false};

// Copies the characters only, without a terminating zero.
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

// Received lines 100 ms apart, with the host's commands between them.
Capture sample_capture() {
  Capture c;
  c.header = {"/dev/ttyACM0", "9600 8N1"};
  // Times are in microseconds. Each received line is 8 bytes long, which a byte count further down
  // relies on.
  c.records = {
      {Direction::received, 1'000'000, text("temp=21\n")},
      {Direction::sent, 1'050'000, text("READ\r\n")},
      {Direction::received, 1'100'000, text("temp=22\n")},
      {Direction::sent, 1'150'000, text("READ\r\n")},
      {Direction::received, 1'200'000, text("temp=23\n")},
  };
  return c;
}

// A session whose device comes from a capture. The order of the members matters: the session is
// declared last, so it is built after the control and the emitter it uses and destroyed before
// them. The device factory captures `this`, so the object has to stay where it was built.
struct Replay {
  std::shared_ptr<ReplayControl> control;
  quillon::test::RecordingEmitter emitter;
  session::Session session;

  explicit Replay(const Capture& c, double speed, bool paused)
      : control(std::make_shared<ReplayControl>(c, speed, paused)),
        session(emitter, nullptr,
                [this](std::string_view,
                       const driver::SerialConfig&) -> Result<std::unique_ptr<driver::Device>> {
                  // The path and the settings are ignored; an open yields a new device on the
                  // shared control, which the test can steer from outside.
                  return std::unique_ptr<driver::Device>(std::make_unique<ReplayDevice>(control));
                }) {}
};

TEST(Replay, FeedsTheReceivedSideThroughTheSessionAndStaysOpenAtTheEnd) {
  Replay r(sample_capture(), 0, false);
  ASSERT_TRUE(r.session.open("capture", config).ok());
  const std::string all = "temp=21\ntemp=22\ntemp=23\n";
  ASSERT_TRUE(r.emitter.wait_for_bytes(all.size()));
  EXPECT_EQ(r.emitter.received(), text(all));
  // The index counts received records only: 3, although the capture holds 5.
  EXPECT_EQ(r.control->position().index, 3u);

  Status write = r.session.write(text("x"));
  ASSERT_FALSE(write.ok());
  EXPECT_EQ(write.error().code, "error.serial.io");
  r.session.close();
  // Counted after the close, so neither the end of the capture nor the refused write may have been
  // announced as a lost connection.
  EXPECT_EQ(quillon::test::RecordingEmitter::count(r.emitter.events(), "serial:close"), 0u);
}

TEST(Replay, StepsOneRecordAtATimeWhilePaused) {
  Replay r(sample_capture(), 1, true);
  ASSERT_TRUE(r.session.open("capture", config).ok());
  std::string expected;
  for (const char* line : {"temp=21\n", "temp=22\n"}) {
    SCOPED_TRACE(line);
    // One step releases one received record and passes over the sent ones: the second step gives
    // "temp=22", not "READ".
    r.control->step();
    expected += line;
    ASSERT_TRUE(r.emitter.wait_for_bytes(expected.size()));
    EXPECT_EQ(r.emitter.received(), text(expected));
  }
  EXPECT_EQ(r.control->position().index, 2u);
  // Measured from the first record to the one that comes next: 1,200,000 - 1,000,000 = 200,000.
  EXPECT_EQ(r.control->position().at_us, 200'000);
  r.control->set_speed(0);
  r.control->set_paused(false);
  // The 8 is the length of "temp=23\n", the one record left.
  ASSERT_TRUE(r.emitter.wait_for_bytes(expected.size() + 8));
  EXPECT_EQ(r.emitter.received(), text(expected + "temp=23\n"));
}

// Pace: no record comes before its time at that speed (only lower bounds: a busy machine may be
// late, never early).
TEST(Replay, KeepsTheOriginalPaceOrAMultipleOfIt) {
  // The records are 100 ms apart, so the least gap is 100 divided by the speed.
  const struct {
    double speed;
    std::int64_t gap_ms;
  } cases[] = {{1, 100}, {2, 50}, {10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    ReplayControl control(sample_capture(), c.speed);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i) {
      Bytes got;
      while (got.empty()) got = control.next(65536);
      // next() may return nothing while a record is not yet due, hence the loop above. At speed 2
      // the third record (i = 2) may not come before 100 ms.
      EXPECT_GE(Clock::now() - start, milliseconds(c.gap_ms * i)) << i;
      EXPECT_EQ(got, text("temp=2" + std::to_string(1 + i) + "\n"));
    }
  }
}

TEST(Replay, SeeksAndSplitsRecordsLargerThanARead) {
  Capture c;
  c.records = {{Direction::received, 0, text("abcdef")}, {Direction::received, 5, text("gh")}};
  ReplayControl control(c, 0);
  EXPECT_EQ(control.next(4), text("abcd"));
  // The read has room for four bytes but gets the remaining two: a read does not run on into the
  // next record.
  EXPECT_EQ(control.next(4), text("ef"));
  control.seek(0);
  EXPECT_EQ(control.next(65536), text("abcdef"));
  control.seek(1);
  EXPECT_EQ(control.next(65536), text("gh"));
  // One past the last index, so everything has been read.
  EXPECT_EQ(control.position().index, 2u);
}

// Holds the report of one play-out until the test asks for it. The callback captures `this`, so a
// Played is declared before the player that calls it.
struct Played {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<PlayOutReport> report;

  PlayOut::Done done() {
    return [this](const PlayOutReport& r) {
      std::lock_guard lock(mutex);
      report = r;
      changed.notify_all();
    };
  }
  PlayOutReport wait() {
    std::unique_lock lock(mutex);
    // The condition is tested before sleeping, so a report that came earlier is not missed. After
    // 20 s without one, an empty report is returned and the checks on it decide.
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return report.has_value(); });
    return report.value_or(PlayOutReport{});
  }
};

TEST(PlayOut, SendsOneSideToAPtyWithTheRecordedGaps) {
  // Offsets count from the first record of the chosen side: the sent ones at 1,050,000 and
  // 1,150,000 give 0 and 100 ms.
  const struct {
    Direction side;
    std::vector<std::string> pieces;
    std::vector<std::int64_t> offsets_ms;
  } cases[] = {
      {Direction::received, {"temp=21\n", "temp=22\n", "temp=23\n"}, {0, 100, 200}},
      {Direction::sent, {"READ\r\n", "READ\r\n"}, {0, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pieces.size());
    quillon::test::PtyPair pty;
    quillon::test::RecordingEmitter emitter;
    session::Session session(emitter);
    ASSERT_TRUE(session.open(pty.path(), config).ok());
    Played played;
    // Taken before the player starts, so the time measured is never shorter than the player's own.
    const Clock::time_point start = Clock::now();
    auto player = PlayOut::start(
        sample_capture(), c.side,
        [&session](std::span<const std::uint8_t> b) { return session.write(b); }, played.done());
    ASSERT_TRUE(player.ok());
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(pty.read_exact(c.pieces[i].size()), text(c.pieces[i])) << i;
      EXPECT_GE(Clock::now() - start, milliseconds(c.offsets_ms[i])) << i;
    }
    const PlayOutReport report = played.wait();
    EXPECT_EQ(report.records, c.pieces.size());
    EXPECT_FALSE(report.stopped);
    EXPECT_FALSE(report.error.has_value());
  }
}

TEST(PlayOut, StopsDuringALongGapAndReportsAFailedWrite) {
  Capture c;
  // The second record is an hour after the first, far beyond the 20 s that wait() allows, so the
  // test passes only if stop() cuts the gap short.
  c.records = {{Direction::sent, 0, text("a")}, {Direction::sent, 3'600'000'000, text("b")}};
  Played stopped;
  std::atomic<int> writes{0};
  auto player = PlayOut::start(
      c, Direction::sent,
      [&](std::span<const std::uint8_t>) -> Status {
        ++writes;
        return {};
      },
      stopped.done());
  ASSERT_TRUE(player.ok());
  while (writes.load() == 0) std::this_thread::yield();
  // Stopping only after the first write has been seen makes the expected count of 1 certain.
  player.value()->stop();
  PlayOutReport report = stopped.wait();
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(report.records, 1u);

  Played failed;
  auto failing = PlayOut::start(
      c, Direction::sent,
      [](std::span<const std::uint8_t>) -> Status {
        return Error{"error.serial.closed", ""};
      },
      failed.done());
  ASSERT_TRUE(failing.ok());
  report = failed.wait();
  ASSERT_TRUE(report.error.has_value());
  EXPECT_EQ(report.error->code, "error.serial.closed");
  // A record whose write failed is not counted, and the callback's error code comes through
  // unchanged.
  EXPECT_EQ(report.records, 0u);
}

}  // namespace
}  // namespace quillon::capture
