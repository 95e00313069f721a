/*
 * Drives the capture and serial commands as JSON envelopes against pseudo-terminals, with captures
 * saved in a temporary folder. A session is opened on a pty, its traffic is recorded to a file,
 * and that file is then listed, replayed as if it were a port, or played out to another pty.
 * RecordingEmitter collects the emitted events and received bytes, and the tests wait on it
 * because data arrives on other threads. The last test runs in a child process so that its file
 * size limit cannot reach the other tests.
 */
#include "commands/capture_commands.hpp"

#include <signal.h>
#include <sys/resource.h>

#include <future>

#include <gtest/gtest.h>

#include "commands/serial_commands.hpp"
#include "quillon/serial-capture/capture_reader.hpp"
#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;
using test::PtyPair;
using test::RecordingEmitter;
using Bytes = std::vector<std::uint8_t>;

// The settings here reappear as "57600 8E1, flow none" in the capture header: 8 data bits, even
// parity, 1 stop bit, and both flow controls off.
std::string open_envelope(const std::string& path) {
  return json{{"cmd", "serial_open"},
              {"args",
               {{"path", path},
                {"config",
                 {{"baudRate", 57600},
                  {"dataBits", 8},
                  {"stopBits", 1},
                  {"parity", "even"},
                  {"rtscts", false},
                  {"xonxoff", false}}}}}}
      .dump();
}

// The members depend on each other in declaration order, and the test bodies reach them through
// call, which waits for one reply at a time.
class CaptureCommandsTest : public ::testing::Test {
 public:
  CaptureCommandsTest() {
    // The session is built with the opener from captures, so captures must exist first and can
    // learn of the session only here, once both are constructed.
    captures.attach(session);
    register_serial_commands(registry, session);
    register_capture_commands(registry, captures);
  }
  ~CaptureCommandsTest() override {
    // The session and the recording end before the folder is deleted, so nothing is still writing
    // there. The members themselves are destroyed only after this body, the registry and pool
    // first.
    session.close();
    captures.stop();
    std::filesystem::remove_all(folder);
  }

  json call(const std::string& envelope) {
    // The callback may still be inside set_value when get() returns here, so it holds its own
    // share of the promise.
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(envelope, "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }
  json call(const char* cmd, const json& args) {
    return call(json{{"cmd", cmd}, {"args", args}}.dump());
  }

  // Records a session in which the device sends two lines and the host one command.
  std::string record(PtyPair& pty) {
    EXPECT_EQ(call(open_envelope(pty.path()))["ok"], true);
    const json started = call("capture_start", json::object());
    EXPECT_EQ(started["ok"], true) << started.dump();
    pty.write("hello\n");
    // Waiting for the first 6 bytes before sending more keeps the two lines in separate reads; the
    // replay test relies on this when it expects a total of 2. The counts are cumulative, hence 12
    // for the second wait.
    EXPECT_TRUE(emitter.wait_for_bytes(6));
    pty.write("world\n");
    EXPECT_TRUE(emitter.wait_for_bytes(12));
    EXPECT_EQ(call("serial_write", {{"data", {'G', 'O', '\n'}}})["ok"], true);
    EXPECT_EQ(pty.read_exact(3), (Bytes{'G', 'O', '\n'}));
    const json stopped = call("capture_stop", json::object());
    // Both directions count: 6 + 6 bytes received and 3 sent make 15.
    EXPECT_EQ(stopped["value"]["bytes"], 15) << stopped.dump();
    EXPECT_EQ(stopped["value"]["dropped"], 0);
    return started["value"]["name"].get<std::string>();
  }

  static std::filesystem::path fresh_folder() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quillon-captures-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  // Initialisation follows this order: captures needs the emitter and the folder, the session
  // needs captures, and the registry needs the pool. Moving a line can hand an unbuilt object to a
  // constructor.
  std::filesystem::path folder = fresh_folder();
  RecordingEmitter emitter;
  CaptureService captures{emitter, folder, driver::open_device};
  session::Session session{emitter, nullptr, captures.opener()};
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(CaptureCommandsTest, RefusesWithoutAConnectionOrWithANameOutsideTheFolder) {
  EXPECT_EQ(call("capture_start", json::object())["error"]["code"], "error.serial.closed");
  // The names cover a climb out of the folder, an absolute path, a leading dot, a wrong extension
  // and no name. Playing a file and opening it as a "CAPTURE:" path must refuse them with the same
  // code.
  for (const char* name : {"../x.pcapng", "/etc/passwd", ".hidden.pcapng", "a.txt", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call("capture_play", {{"name", name}, {"side", "sent"}})["error"]["code"],
              "error.capture.name");
    EXPECT_EQ(call(open_envelope(std::string("CAPTURE:") + name))["error"]["code"],
              "error.capture.name");
  }
  EXPECT_EQ(call("capture_replay", {{"speed", -1}})["ok"], false);
  // No replay has been opened, so there is no position and the value reads as null.
  EXPECT_EQ(call("capture_replay", json::object())["value"], nullptr);
}

TEST_F(CaptureCommandsTest, RecordsListsAndReplaysIntoTheSession) {
  PtyPair pty;
  const std::string name = record(pty);
  EXPECT_TRUE(name.starts_with("capture-") && name.ends_with(".pcapng")) << name;
  const json list = call("capture_list", json::object());
  // This has to be an ASSERT, since the next line indexes the first entry.
  ASSERT_EQ(list["value"].size(), 1u);
  EXPECT_EQ(list["value"][0]["name"], name);
  Result<capture::Capture> file = capture::read_capture(folder / name);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().header, (capture::CaptureHeader{pty.path(), "57600 8E1, flow none"}));
  const auto events = emitter.events();
  // One state event comes from the start and one from the stop.
  EXPECT_EQ(RecordingEmitter::count(events, "capture:state"), 2u);

  // The emitter still holds the 12 live bytes, so the replayed ones are looked for behind them, up
  // to 24 in total.
  const std::size_t live = emitter.received().size();
  EXPECT_EQ(call("capture_replay", {{"speed", 0}})["ok"], true);
  ASSERT_EQ(call(open_envelope("CAPTURE:" + name))["ok"], true);
  ASSERT_TRUE(emitter.wait_for_bytes(live + 12));
  const Bytes all = emitter.received();
  // Only what the device sent comes back; the host's "GO\n" is in the file but is not replayed as
  // received data.
  EXPECT_EQ(std::string(all.begin() + static_cast<std::ptrdiff_t>(live), all.end()),
            "hello\nworld\n");
  const json position = call("capture_replay", {{"paused", true}})["value"];
  // Two received chunks give 2 of 2; the recorded host write is not counted.
  EXPECT_EQ(position["index"], 2);
  EXPECT_EQ(position["total"], 2);
  EXPECT_EQ(position["paused"], true);
}

TEST_F(CaptureCommandsTest, PlaysTheReceivedSideOutToAnotherPort) {
  PtyPair recorded;
  const std::string name = record(recorded);
  PtyPair target;
  // The recorded port is still open in the session at this point; this open makes the target the
  // port that capture_play writes to.
  ASSERT_EQ(call(open_envelope(target.path()))["ok"], true);
  ASSERT_EQ(call("capture_play", {{"name", name}, {"side", "received"}})["ok"], true);
  const Bytes expected{'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd', '\n'};
  EXPECT_EQ(target.read_exact(expected.size()), expected);
  // Playing goes on after the command has replied, so its outcome, the byte count and a null
  // error, is taken from this event.
  ASSERT_TRUE(emitter.wait_for("capture:played"));
  for (const auto& e : emitter.events()) {
    if (e.name != "capture:played") continue;
    EXPECT_EQ(e.json()["bytes"], 12);
    EXPECT_EQ(e.json()["error"], nullptr);
  }
}

// The disk fills while recording (a file size limit stands in for it): the page hears why, and
// the next recording starts.
void record_onto_a_full_disk(CaptureCommandsTest& t) {
  ::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past 8192 bytes fails with EFBIG instead of killing the process.
  // The limit holds per file, so a new recording can still begin in a fresh one.
  const rlimit limit{8192, 8192};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  PtyPair pty;
  // Each exit code from 10 to 13 marks the step that failed, because only the exit status is
  // checked by the parent.
  if (t.call(open_envelope(pty.path()))["ok"] != true) std::_Exit(10);
  if (t.call("capture_start", json::object())["ok"] != true) std::_Exit(11);
  pty.write(std::string(20000, 'x'));
  // State events with a null error, such as one for a normal start, do not end the wait.
  const bool told = t.emitter.wait_until([](const std::vector<test::Event>& all) {
    for (const auto& e : all) {
      if (e.name == "capture:state" && !e.json()["error"].is_null()) return true;
    }
    return false;
  });
  if (!told) std::_Exit(12);
  const json again = t.call("capture_start", json::object());
  if (again["ok"] != true || again["value"]["recording"] != true) std::_Exit(13);
  std::_Exit(0);
}

TEST_F(CaptureCommandsTest, AFullDiskStopsTheRecordingAndANewOneCanStart) {
  // The child runs the test afresh, so the fixture's pool threads exist there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The limit and the ignored signal are set only in the child, so they end with it.
  EXPECT_EXIT(record_onto_a_full_disk(*this), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillon::app
