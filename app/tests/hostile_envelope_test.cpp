// Envelopes no page of ours sends: huge, deeply nested, not UTF-8, with unknown fields or numbers
// out of range. Each gets its one "invalid" or error reply, of a sane size, and the commands go on
// answering.
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "commands/serial_commands.hpp"
#include "commands/wave_commands.hpp"
#include "quillon/serial-waveform/wave_state.hpp"
#include "quillon/test/recording_emitter.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;

// For example, nested(3, '[', ']') gives "[[[1]]]".
std::string nested(std::size_t depth, char open, char close, const std::string& inner = "1") {
  return std::string(depth, open) + inner + std::string(depth, close);
}

// Registers the serial and wave commands on a registry of its own. No test here opens the session,
// so a serial_write with valid data gets as far as "error.serial.closed".
class HostileEnvelopeTest : public ::testing::Test {
 protected:
  HostileEnvelopeTest() {
    register_serial_commands(registry, session);
    // Stands in for the save dialog: every save is answered with false, as a cancelled one would
    // be.
    register_wave_commands(registry, pool, wave,
                           [](std::string, std::vector<std::uint8_t>, shell::Responder r) {
                             r.resolve(nlohmann::json(false));
                           });
  }

  std::string call_text(const std::string& envelope) {
    // Shared ownership keeps the promise and the counter alive for a reply that arrives after this
    // function has returned.
    auto promise = std::make_shared<std::promise<std::string>>();
    auto replies = std::make_shared<std::atomic<int>>(0);
    // Only the first reply sets the promise. A second set_value would throw, so further replies
    // are just counted.
    registry.dispatch(envelope, "main", [promise, replies](std::string text) {
      if (replies->fetch_add(1) == 0) promise->set_value(std::move(text));
    });
    std::string text = promise->get_future().get();
    EXPECT_EQ(replies->load(), 1);
    return text;
  }

  // The program still answers a plain command as before.
  void expect_still_answering() {
    // The envelope has no "args" at all, and closing a port that is not open still succeeds with
    // null.
    EXPECT_EQ(json::parse(call_text(R"({"cmd":"serial_close"})")),
              json::parse(R"({"ok":true,"value":null})"));
  }

  test::RecordingEmitter emitter;
  // The session is built on the emitter and the registry on the pool, so each pair has to stay in
  // this order, which also destroys the user before what it uses.
  session::Session session{emitter};
  wave::WaveState wave;
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(HostileEnvelopeTest, EachGetsItsRefusalAndTheProgramGoesOn) {
  const std::string big(64 << 20, 'a');
  std::string many_ones;
  // Each of the 8,388,608 rounds adds two characters, about 16 MB in all. The "1]" in the envelope
  // supplies the element that the last comma needs.
  for (int i = 0; i < (8 << 20); ++i) many_ones += "1,";
  std::string deep_object;
  // Opens 500,000 objects inside one another; the line after the loop adds the innermost value and
  // as many closing braces.
  for (int i = 0; i < 500000; ++i) deep_object += R"({"k":)";
  deep_object += "1" + std::string(500000, '}');
  // An empty reply_starts means that the command is expected to succeed.
  struct Case {
    const char* name;
    std::string envelope;
    std::string reply_starts;  // the reply's "invalid" text or its error code begins so
  };
  // The expected text shows which stage refuses: parsing, the envelope's shape, the command name
  // or its arguments. The deeply nested cases are valid JSON and get past parsing, so reading them
  // must not exhaust the stack. 1e400 does not fit a double and fails as JSON, while 1e30 does fit
  // and is refused only as an interval beyond 64 bits. 18446744073709551616 is 2^64, one more than
  // the largest unsigned 64-bit value.
  const Case cases[] = {
      {"64 MB of not JSON", big, "invalid message: not JSON"},
      {"64 MB command name", R"({"cmd":")" + big + R"("})", "unknown command `aaaa"},
      {"64 MB string argument", R"({"cmd":"serial_write","args":{"data":")" + big + R"("}})",
       "invalid args `data` for command `serial_write`: invalid type: string \"aaaa"},
      {"16 MB byte array", R"({"cmd":"serial_write","args":{"data":[)" + many_ones + "1]}}",
       "error.serial.closed"},
      {"nested a million deep", nested(1000000, '[', ']'), "invalid message: expected an object"},
      {"nested arguments",
       R"({"cmd":"serial_write","args":{"data":)" + nested(1000000, '[', ']') + "}}",
       "invalid args `data` for command `serial_write`"},
      {"nested objects", R"({"cmd":"wave_cursor","args":{"sample":)" + deep_object + "}}",
       "invalid args `sample` for command `wave_cursor`: invalid type: map"},
      {"invalid UTF-8 in a string", "{\"cmd\":\"serial_\xff\xfe\"}", "invalid message: not JSON"},
      {"a lone surrogate", R"({"cmd":"serial_close\ud800"})", "invalid message: not JSON"},
      {"unknown fields", R"({"cmd":"wave_pause","args":{"paused":true,"evil":[1,2]},"x":1})", ""},
      {"byte out of range", R"({"cmd":"serial_write","args":{"data":[256]}})",
       "invalid args `data` for command `serial_write`"},
      {"negative byte", R"({"cmd":"serial_write","args":{"data":[-1]}})",
       "invalid args `data` for command `serial_write`"},
      {"interval past u64",
       R"({"cmd":"serial_auto_start","args":{"data":[1],"intervalMs":1e30,"id":1}})",
       "invalid args `intervalMs` for command `serial_auto_start`"},
      {"huge integer",
       R"({"cmd":"serial_configure_framing","args":{"timeoutMs":18446744073709551616,"rule":{"kind":"timeout"},"generation":1}})",
       "invalid args `timeoutMs` for command `serial_configure_framing`"},
      {"NaN-like number", R"({"cmd":"wave_cursor","args":{"sample":1e400}})",
       "invalid message: not JSON"},
      {"command not a string", R"({"cmd":7})", "invalid message: missing command name `cmd`"},
      {"arguments not an object", R"({"cmd":"serial_close","args":[1]})",
       "invalid args `args` for command `serial_close`: expected an object"},
  };
  for (const Case& c : cases) {
    // Traces the short name, since printing the envelope could put 64 MB into the test output.
    SCOPED_TRACE(c.name);
    const std::string text = call_text(c.envelope);
    // A refusal names the cause, not the whole input back.
    EXPECT_LT(text.size(), 4096u);
    // A reply takes one of three shapes: ok, an "invalid" text, or an error with a code. The text
    // is compared by its beginning, the code in full.
    const json reply = json::parse(text);
    if (c.reply_starts.empty()) {
      EXPECT_EQ(reply["ok"], true) << text;
    } else if (reply.contains("invalid")) {
      EXPECT_TRUE(reply["invalid"].get<std::string>().starts_with(c.reply_starts)) << text;
    } else {
      EXPECT_EQ(reply["error"]["code"], c.reply_starts) << text;
    }
    // Asked after every case, so that lasting damage is pinned on the envelope that caused it.
    expect_still_answering();
  }
}

}  // namespace
}  // namespace quillon::app
