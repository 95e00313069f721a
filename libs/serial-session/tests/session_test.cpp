/*
 * Runs a Session against a pseudo-terminal, with the test playing the device on the far side.
 * Received bytes pass from the session's reader to the wave sink and, framed and batched, to the
 * emitter, where the tests wait for them. Because the reader works in the background, the tests
 * wait on conditions such as a byte count rather than on fixed sleeps. Much of the checking
 * concerns endings: a device failure reports an error and then a close, while a close that was
 * asked for, or the session's destruction, reports neither.
 */
#include "quillon/serial-session/session.hpp"

#include <condition_variable>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "quillon/serial-driver/serial_port.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::session {
namespace {

using nlohmann::json;
using test::Event;
using test::PtyPair;
using test::RecordingEmitter;
using Bytes = std::vector<std::uint8_t>;

const driver::SerialConfig config{115200, 8, 1, driver::Parity::none, false, false};

// The same seed gives the same bytes on each run, so a failure can be repeated. The cast keeps the
// low 8 bits of each number.
Bytes random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

// Finds out by opening the port itself, which fails while a session holds it. The trial port goes
// away with the temporary result, so a later open succeeds.
bool port_is_free(const std::string& path) { return driver::SerialPort::open(path, {}).ok(); }

// Sees every read before it is framed and batched, so a test knows what the reader holds.
class RecordingWave : public WaveSink {
 public:
  void feed(std::span<const std::uint8_t> bytes) override {
    {
      // The lock ends before the notify, so a woken waiter need not block on it again.
      std::lock_guard lock(mutex);
      fed.insert(fed.end(), bytes.begin(), bytes.end());
    }
    changed.notify_all();
  }
  void resync_for_open() override { resyncs.fetch_add(1); }
  // Gives up with false after 20 seconds, so a lost byte fails the test instead of hanging it.
  bool wait_fed(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return fed.size() >= count; });
  }
  // Public because tests also read `fed` directly, and must hold this while the session may still
  // be feeding.
  std::mutex mutex;
  std::condition_variable changed;
  Bytes fed;
  std::atomic<int> resyncs{0};
};

TEST(Session, OpensClosesAndReopensWithoutEvents) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(session.open(pty.path(), config).ok());
    EXPECT_FALSE(port_is_free(pty.path()));
    pty.write("r");
    // The emitter keeps the bytes of earlier rounds, so the count to wait for grows by one: 1, 2,
    // 3.
    ASSERT_TRUE(emitter.wait_for_bytes(static_cast<std::size_t>(round) + 1));
    session.close();
    EXPECT_TRUE(port_is_free(pty.path()));
  }
  session.close();  // nothing open: fine
  const std::vector<Event> events = emitter.events();
  EXPECT_EQ(RecordingEmitter::count(events, "serial:error"), 0u);
  EXPECT_EQ(RecordingEmitter::count(events, "serial:close"), 0u);
  EXPECT_EQ(RecordingEmitter::received(events), (Bytes{'r', 'r', 'r'}));
}

TEST(Session, RefusesInvalidConfigurationWithThePath) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  struct Case {
    const char* path;
    driver::SerialConfig config;
  };
  // Each of the first three rows spoils a single number, and the last has a blank path. All must
  // report the path as given, spaces included.
  const Case cases[] = {
      {"/dev/ttyUSB0", {0, 8, 1, driver::Parity::none, false, false}},
      {"/dev/ttyUSB0", {9600, 9, 1, driver::Parity::none, false, false}},
      {"/dev/ttyUSB0", {9600, 8, 3, driver::Parity::none, false, false}},
      {"  ", config},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Status s = session.open(c.path, c.config);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), (Error{"error.serial.config", c.path}));
  }
  // Validation comes before the old connection is closed.
  EXPECT_TRUE(session.write(Bytes{1}).ok());
}

TEST(Session, FailedOpenClosesTheOldConnectionFirst) {
  PtyPair pty;
  RecordingEmitter emitter;
  RecordingWave wave;
  Session session(emitter, &wave);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  const Status s = session.open("/dev/does-not-exist-q", config);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().code, "error.serial.missing");
  EXPECT_EQ(session.write(Bytes{1}).error(), (Error{"error.serial.closed", ""}));
  EXPECT_TRUE(port_is_free(pty.path()));
  // One resync for each open, the failed one included.
  EXPECT_EQ(wave.resyncs.load(), 2);
}

TEST(Session, WritesArriveWholeAndInOrder) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  EXPECT_EQ(session.write(Bytes{1}).error(), (Error{"error.serial.closed", ""}));
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  EXPECT_TRUE(session.write(Bytes{}).ok());
  Bytes expected;
  for (int i = 0; i < 500; ++i) {
    // The first two bytes number the write, so a swap or loss shows: i = 300 gives 0x2C, 0x01,
    // 0xFF. The values also include newline and other control bytes, which a terminal translating
    // its output would alter.
    const Bytes chunk{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0xFF};
    ASSERT_TRUE(session.write(chunk).ok());
    expected.insert(expected.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(pty.read_exact(expected.size()), expected);
  EXPECT_TRUE(pty.read_available().empty());  // the empty write sent nothing
}

// A device that takes nothing holds a write up, never the close: the write hears "closed".
TEST(Session, CloseCutsAStalledWriteShort) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  Status written;
  // Nobody reads the far side, so 1 MiB fills the terminal's buffer and the write gets stuck.
  std::thread writer([&] { written = session.write(Bytes(1 << 20, 0x41)); });
  // Without this the close could come before the write began, which gives the same "closed" error
  // and would prove nothing.
  pty.wait_written();
  const auto before = std::chrono::steady_clock::now();
  session.close();
  const auto took = std::chrono::steady_clock::now() - before;
  // The writer thread sets `written`, so it may be read only after the join.
  writer.join();
  // Far below the 10 s a held-up write may wait: the close did not wait for it.
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(written.error(), (Error{"error.serial.closed", ""}));
  EXPECT_TRUE(emitter.events().empty());
  EXPECT_TRUE(port_is_free(pty.path()));
}

TEST(Session, ReceivesMegabytesByteExact) {
  PtyPair pty;
  RecordingEmitter emitter;
  RecordingWave wave;
  Session session(emitter, &wave);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  const Bytes sent = random_bytes(3 * 1024 * 1024, 7);
  std::thread writer([&] { pty.write(sent); });
  ASSERT_TRUE(emitter.wait_for_bytes(sent.size()));
  writer.join();
  session.close();
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of bytes.
  EXPECT_TRUE(emitter.received() == sent);
  std::lock_guard lock(wave.mutex);
  EXPECT_TRUE(wave.fed == sent);
}

TEST(Session, UnplugDeliversTheRestThenErrorThenClose) {
  PtyPair pty;
  RecordingEmitter emitter;
  RecordingWave wave;
  Session session(emitter, &wave);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  const Bytes sent = random_bytes(200000, 3);
  pty.write(sent);
  // Unplug once the reader holds everything (the kernel drops what it still buffers), most of
  // it typically not yet emitted.
  ASSERT_TRUE(wave.wait_fed(sent.size()));
  pty.unplug();
  ASSERT_TRUE(emitter.wait_for("serial:close"));

  const std::vector<Event> events = emitter.events();
  EXPECT_TRUE(RecordingEmitter::received(events) == sent);
  // Drops the names before the first error. What remains must be exactly error and close, so data
  // arriving after the error, or a missing error, fails the comparison.
  std::vector<std::string> tail = RecordingEmitter::names(events);
  while (!tail.empty() && tail.front() != "serial:error") tail.erase(tail.begin());
  EXPECT_EQ(tail, (std::vector<std::string>{"serial:error", "serial:close"}));
  const json error = json::parse(events.at(events.size() - 2).payload);
  EXPECT_EQ(error["code"], "error.serial.io");
  EXPECT_EQ(error["params"]["detail"], "device closed");

  EXPECT_EQ(session.write(Bytes{1}).error(), (Error{"error.serial.closed", ""}));
  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});
  session.close();
  // Closing after the failure must not report the ending a second time.
  EXPECT_EQ(emitter.events().size(), events.size());
}

// Holds the first "serial:data" inside emit() until released, so a test can act while the reader
// is busy.
class GateEmitter : public RecordingEmitter {
 public:
  // Waiting releases the gate's mutex, which lets wait_entered() and release() take it meanwhile.
  // `m_entered` stays set, so later data passes straight through, and the event is recorded after
  // the gate's lock is gone.
  void emit(std::string_view event, std::string json_text) override {
    {
      std::unique_lock lock(m_gate_mutex);
      if (!m_entered && event == "serial:data") {
        m_entered = true;
        m_gate.notify_all();
        m_gate.wait(lock, [&] { return m_open; });
      }
    }
    RecordingEmitter::emit(event, std::move(json_text));
  }
  void wait_entered() {
    std::unique_lock lock(m_gate_mutex);
    m_gate.wait(lock, [&] { return m_entered; });
  }
  void release() {
    std::lock_guard lock(m_gate_mutex);
    m_open = true;
    // One condition variable serves both directions, the test waiting for entry and the reader for
    // release, so both sides notify all.
    m_gate.notify_all();
  }

 private:
  std::mutex m_gate_mutex;
  std::condition_variable m_gate;
  bool m_entered = false;
  bool m_open = false;
};

TEST(Session, CloseRacingADeviceFailureEmitsNoErrorOrClose) {
  PtyPair pty;
  GateEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  pty.write("a");
  emitter.wait_entered();
  pty.unplug();  // the reader will find the device gone once it reads again
  // Runs on its own thread because the reader is still held in emit(): a close that waits for the
  // reader would never let this thread get to release().
  std::thread closer([&] { session.close(); });
  // The close has taken the connection once writes find none.
  while (session.write(Bytes{}).ok()) std::this_thread::yield();
  // Released only now, so the reader meets the missing device when the close is already under way
  // and must keep quiet about it.
  emitter.release();
  closer.join();

  const std::vector<Event> events = emitter.events();
  EXPECT_EQ(RecordingEmitter::count(events, "serial:error"), 0u);
  EXPECT_EQ(RecordingEmitter::count(events, "serial:close"), 0u);
  EXPECT_EQ(RecordingEmitter::received(events), Bytes{'a'});
}

TEST(Session, ModemLinesOfAPseudoTerminalAreUnknown) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});
  EXPECT_TRUE(session.set_lines({true, true, true}).ok());  // nothing open: nothing done
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  // An open pseudo-terminal gives the same default status as no connection at all, and setting
  // lines on it still succeeds.
  EXPECT_EQ(session.modem_status(), driver::ModemStatus{});
  EXPECT_TRUE(session.set_lines({}).ok());
  EXPECT_TRUE(session.set_lines({std::nullopt, true, std::nullopt}).ok());
}

TEST(Session, FramingSettingsApplyToTheNextConnection) {
  PtyPair pty;
  RecordingEmitter emitter;
  Session session(emitter);
  ASSERT_TRUE(session.configure_framing(100, DelimiterRule{{}, {'\n'}}, 5).ok());
  // Generation 4 is older than the 5 already stored, so the call succeeds but changes nothing.
  ASSERT_TRUE(session.configure_framing(100, TimeoutRule{}, 4).ok());  // overtaken: ignored
  EXPECT_EQ(session.framing(), (FramingSettings{DelimiterRule{{}, {'\n'}}, 100, 5}));
  ASSERT_TRUE(session.open(pty.path(), config).ok());
  pty.write("ab\ncd\n");
  ASSERT_TRUE(emitter.wait_for_bytes(6));
  json frames = json::array();
  for (const Event& e : emitter.events()) {
    for (const json& chunk : e.json()) {
      EXPECT_EQ(chunk["generation"], 5);
      // Lengths are gathered over all chunks, since the six bytes may arrive in one read or
      // several. Either way "ab\n" and "cd\n" count 3 each, newline included.
      for (const json& f : chunk["frames"]) frames.push_back(f);
    }
  }
  EXPECT_EQ(frames, json::parse("[3,3]"));
}

TEST(Session, ReleasingTheSessionClosesItsConnection) {
  PtyPair pty;
  RecordingEmitter emitter;
  {
    // The inner scope destroys the session before the emitter, which is then asked what it heard.
    Session session(emitter);
    ASSERT_TRUE(session.open(pty.path(), config).ok());
  }
  EXPECT_TRUE(port_is_free(pty.path()));
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:close"), 0u);
}

}  // namespace
}  // namespace quillon::session
