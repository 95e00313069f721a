/*
 * Runs the serial commands end to end, from a JSON envelope through the registry to a real
 * session, with a recording emitter in place of the windows. Most tests need no port and pin down
 * replies for a closed session, bad settings and arguments that do not decode. The last one
 * connects to a pseudo-terminal and follows bytes in both directions. Failures found by the
 * commands come back under `error` with a code and a detail, while decoding failures come back as
 * one `invalid` text.
 */
#include "commands/serial_commands.hpp"

#include <future>

#include <gtest/gtest.h>

#include "quillon/test/pty_pair.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;
using test::PtyPair;
using test::RecordingEmitter;

// The doubled braces matter: nlohmann::json reads a list of pairs that start with a string as an
// object, whereas the single pair {"detail", detail} would become an array.
json error(const char* code, const std::string& detail) {
  return {{"ok", false}, {"error", {{"code", code}, {"params", {{"detail", detail}}}}}};
}
const json ok_null = {{"ok", true}, {"value", nullptr}};

// Builds a complete, valid config, so that a test using it can fail only on the path or the port.
std::string open_envelope(const std::string& path) {
  return json{{"cmd", "serial_open"},
              {"args",
               {{"path", path},
                {"config",
                 {{"baudRate", 3000000},
                  {"dataBits", 8},
                  {"stopBits", 1},
                  {"parity", "none"},
                  {"rtscts", false},
                  {"xonxoff", false}}}}}}
      .dump();
}

class SerialCommandsTest : public ::testing::Test {
 protected:
  // Runs after the members below are constructed, so the session and the registry exist by then.
  SerialCommandsTest() { register_serial_commands(registry, session); }

  // Blocks until the reply arrives. The callback shares ownership of the promise, so it does not
  // depend on this frame.
  json call(const std::string& envelope) {
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(envelope, "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }

  // The order of these four members matters. The session needs the emitter and the registry needs
  // the pool. On destruction the pool joins its threads before the session and the emitter go
  // away, so a job still running finds both alive.
  RecordingEmitter emitter;
  session::Session session{emitter};
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(SerialCommandsTest, RegistersTheSerialFamily) {
  for (const char* name :
       {"serial_list", "serial_open", "serial_close", "serial_write", "serial_get", "serial_set",
        "serial_auto_start", "serial_auto_stop", "serial_configure_framing"}) {
    SCOPED_TRACE(name);
    // Checks the names only; what the commands do is covered by the tests below.
    EXPECT_TRUE(registry.contains(name));
  }
}

TEST_F(SerialCommandsTest, AnswersWithoutAConnection) {
  struct Case {
    const char* envelope;
    json reply;
  };
  // Without a connection, closing, stopping and setting lines succeed, reading the lines gives
  // four nulls, and writing fails. Auto-send with empty data reports "empty data" and not the
  // closed port, so the data is checked first. A blank path or a baud rate of 0 is a config error
  // whose detail repeats the path as given.
  const Case cases[] = {
      {R"({"cmd":"serial_close"})", ok_null},
      {R"({"cmd":"serial_get"})",
       {{"ok", true},
        {"value", {{"cts", nullptr}, {"dsr", nullptr}, {"ri", nullptr}, {"dcd", nullptr}}}}},
      {R"({"cmd":"serial_set","args":{}})", ok_null},
      {R"({"cmd":"serial_set","args":{"rts":true}})", ok_null},
      {R"({"cmd":"serial_write","args":{"data":[1]}})", error("error.serial.closed", "")},
      {R"({"cmd":"serial_auto_start","args":{"data":[1],"intervalMs":10,"id":3}})",
       error("error.serial.closed", "")},
      {R"({"cmd":"serial_auto_start","args":{"data":[],"intervalMs":10,"id":3}})",
       error("error.serial.io", "empty data")},
      {R"({"cmd":"serial_auto_stop"})", ok_null},
      {R"({"cmd":"serial_open","args":{"path":" ","config":{"baudRate":9600,"dataBits":8,"stopBits":1,"parity":"none","rtscts":false,"xonxoff":false}}})",
       error("error.serial.config", " ")},
      {R"({"cmd":"serial_open","args":{"path":"/dev/x","config":{"baudRate":0,"dataBits":8,"stopBits":1,"parity":"none","rtscts":false,"xonxoff":false}}})",
       error("error.serial.config", "/dev/x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(call(c.envelope), c.reply);
  }
}

TEST_F(SerialCommandsTest, MissingPortIsMissing) {
  // The config is valid here, so the missing device is what the open fails on.
  const json reply = call(open_envelope("/dev/does-not-exist-q"));
  EXPECT_EQ(reply["error"]["code"], "error.serial.missing");
}

TEST_F(SerialCommandsTest, ConfiguresFraming) {
  struct Case {
    const char* envelope;
    json reply;
  };
  // The cases share one session and run in order, so the accepted ones build on each other. The
  // timeout is refused at 0 and at 60001 but taken at 60000. A delimiter rule with both ends
  // empty, a fixed length of 0 and a length field 3 bytes wide are refused under another code. The
  // detail is the timeout in both kinds of error, so the bad rules answer "20".
  const Case cases[] = {
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":0,"rule":{"kind":"timeout"},"generation":1}})",
       error("error.serial.framing", "0")},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":60001,"rule":{"kind":"timeout"},"generation":1}})",
       error("error.serial.framing", "60001")},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":60000,"rule":{"kind":"timeout"},"generation":1}})",
       ok_null},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":20,"rule":{"kind":"delimiter","head":[],"tail":[]},"generation":2}})",
       error("error.serial.frameRule", "20")},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":20,"rule":{"kind":"fixed","length":0},"generation":2}})",
       error("error.serial.frameRule", "20")},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":20,"rule":{"kind":"length","offset":2,"width":3,"bigEndian":true,"adjust":0},"generation":2}})",
       error("error.serial.frameRule", "20")},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":30,"rule":{"kind":"length","offset":2,"width":2,"bigEndian":true,"adjust":-3},"generation":5}})",
       ok_null},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":40,"rule":{"kind":"fixed","length":8},"generation":4}})",
       ok_null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(call(c.envelope), c.reply);
  }
  // Generation 4 came after 5 and was ignored.
  EXPECT_EQ(session.framing(),
            (session::FramingSettings{session::LengthRule{2, 2, true, -3}, 30, 5}));
}

TEST_F(SerialCommandsTest, DecodingFailuresAreTheRegistrysInvalidArgs) {
  struct Case {
    const char* envelope;
    const char* invalid;
  };
  // A negative timeout never reaches the command, because it does not fit the unsigned type,
  // whereas 0 decodes and is refused by the command itself. Which fields a rule needs depends on
  // its `kind`: "fixed" without `length` is a missing field, and an unknown kind lists the four
  // known ones.
  const Case cases[] = {
      {R"({"cmd":"serial_open","args":{"path":"/dev/pts/1"}})",
       "invalid args `config` for command `serial_open`: command is missing required key config"},
      {R"({"cmd":"serial_open","args":{"path":"p","config":{"baudRate":9600,"dataBits":8,"stopBits":1,"parity":"mark","rtscts":false,"xonxoff":false}}})",
       "invalid args `config` for command `serial_open`: field `parity`: unknown variant `mark`, "
       "expected one of `none`, `odd`, `even`"},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":20,"rule":{"kind":"regex"},"generation":1}})",
       "invalid args `rule` for command `serial_configure_framing`: field `kind`: unknown variant "
       "`regex`, expected one of `timeout`, `delimiter`, `fixed`, `length`"},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":20,"rule":{"kind":"fixed"},"generation":1}})",
       "invalid args `rule` for command `serial_configure_framing`: missing field `length`"},
      {R"({"cmd":"serial_configure_framing","args":{"timeoutMs":-1,"rule":{"kind":"timeout"},"generation":1}})",
       "invalid args `timeoutMs` for command `serial_configure_framing`: invalid value: integer "
       "`-1`, expected u64"},
      {R"({"cmd":"serial_auto_start","args":{"data":[1],"id":1}})",
       "invalid args `intervalMs` for command `serial_auto_start`: command is missing required key "
       "intervalMs"},
      {R"({"cmd":"serial_write","args":{"data":[300]}})",
       "invalid args `data` for command `serial_write`: invalid value: integer `300`, expected u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(call(c.envelope), (json{{"ok", false}, {"invalid", c.invalid}}));
  }
}

TEST_F(SerialCommandsTest, ListsPorts) {
  const json reply = call(R"({"cmd":"serial_list"})");
  ASSERT_EQ(reply["ok"], true);
  // Stops here if the value is no array, since the loop relies on it. On a machine without ports
  // the list may be empty, and then the loop checks nothing.
  ASSERT_TRUE(reply["value"].is_array());
  for (const json& port : reply["value"]) {
    SCOPED_TRACE(port.dump());
    for (const char* key : {"path", "manufacturer", "friendlyName", "vendorId", "productId"}) {
      // Only the presence of the key is required; the value may be null.
      EXPECT_TRUE(port.contains(key));
    }
  }
}

TEST_F(SerialCommandsTest, OpensAPseudoTerminalReceivesAndWrites) {
  PtyPair pty;
  // Fatal on failure, because the steps below need the open port.
  ASSERT_EQ(call(open_envelope(pty.path())), ok_null);
  // A pseudo-terminal has no modem lines, so the four stay null even while the port is open.
  EXPECT_EQ(call(R"({"cmd":"serial_get"})")["value"],
            json::parse(R"({"cts":null,"dsr":null,"ri":null,"dcd":null})"));
  EXPECT_EQ(call(R"({"cmd":"serial_set","args":{}})"), ok_null);

  pty.write("hello");
  // The bytes come in on the session's side in their own time, so the test waits for all five
  // before comparing them.
  ASSERT_TRUE(emitter.wait_for_bytes(5));
  EXPECT_EQ(emitter.received(), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));

  // Zero, carriage return, line feed and 255 are values a terminal in text mode might alter; they
  // have to arrive unchanged.
  EXPECT_EQ(call(R"({"cmd":"serial_write","args":{"data":[0,13,10,255]}})"), ok_null);
  EXPECT_EQ(pty.read_exact(4), (std::vector<std::uint8_t>{0, 13, 10, 255}));
  // Writing nothing is a success on an open port, unlike starting auto-send with empty data.
  EXPECT_EQ(call(R"({"cmd":"serial_write","args":{"data":[]}})"), ok_null);

  // The interval of one second leaves time to stop before a second byte 65 is due.
  EXPECT_EQ(call(R"({"cmd":"serial_auto_start","args":{"data":[65],"intervalMs":1000,"id":9}})"),
            ok_null);
  EXPECT_EQ(pty.read_exact(1), std::vector<std::uint8_t>{65});
  EXPECT_EQ(call(R"({"cmd":"serial_auto_stop"})"), ok_null);
  // Waits for the event, since it may be emitted from another thread than the one that answered
  // the command.
  EXPECT_TRUE(emitter.wait_for("serial:auto"));

  EXPECT_EQ(call(R"({"cmd":"serial_close"})"), ok_null);
  // Same reply as before any connection, so closing brings the session back to its initial
  // behaviour.
  EXPECT_EQ(call(R"({"cmd":"serial_write","args":{"data":[1]}})"),
            error("error.serial.closed", ""));
  // A close asked for by command is not announced as an event.
  EXPECT_EQ(RecordingEmitter::count(emitter.events(), "serial:close"), 0u);
}

}  // namespace
}  // namespace quillon::app
