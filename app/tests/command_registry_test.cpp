/*
 * Exercises the registry from envelope text to reply text, using small commands registered by the
 * fixture. An envelope is parsed, its command looked up and its arguments decoded, and only then
 * does the handler run, either directly or on the pool. Failures before the handler give a reply
 * with "invalid", while a handler's error or exception gives an "error" object with a code and
 * params. The expected messages are compared word for word, so a change of wording in the decoder
 * must be repeated here.
 */
#include "shell/command_registry.hpp"

#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

namespace quillon::shell {
namespace {

using nlohmann::json;

enum class Parity { none, odd, even };

struct Config {
  std::uint32_t baud = 0;
  Parity parity = Parity::none;
};

}  // namespace

// A specialisation has to sit in the template's own namespace, so the unnamed namespace is closed
// above and reopened below. It must also appear before the fixture's a.get<Config>, which uses it.
template <>
struct ArgCodec<Config> {
  static Config decode(const json& v) {
    // This name is what an error shows when the value is not an object: "expected struct
    // SerialConfig".
    return decode_record(v, "SerialConfig", [](const ArgObject& r) {
      Config c;
      c.baud = r.get<std::uint32_t>("baudRate");
      // The error for an unknown parity lists the names in this order.
      c.parity = r.get_variant<Parity>(
          "parity", {{"none", Parity::none}, {"odd", Parity::odd}, {"even", Parity::even}});
      return c;
    });
  }
};

namespace {

struct OpenArgs {
  std::string path;
  Config config;
};

// Registers one command for each kind of outcome: a value, an error, an error with extra facts, an
// exception, and decoded list and optional arguments.
class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : registry(pool) {
    registry.add<OpenArgs>(
        "serial_open", Runs::pool,
        [](const ArgObject& a) {
          // Braces evaluate from left to right, so path is decoded before config. When both are
          // bad, the reply names path.
          return OpenArgs{a.get<std::string>("path"), a.get<Config>("config")};
        },
        [](const OpenArgs& a) -> CommandResult {
          return json{{"path", a.path}, {"baud", a.config.baud}};
        });
    registry.add("platform_info", Runs::direct, []() -> CommandResult { return json{{"v", 1}}; });
    registry.add("fails", Runs::direct, []() -> CommandResult {
      return Error{"error.serial.closed", ""};
    });
    registry.add("refused", Runs::direct, []() -> CommandResult {
      // The third part holds facts that are placed in the reply's params next to the detail text.
      return Error{"error.serial.permission", "cannot open /dev/ttyUSB0", {{"group", "dialout"}}};
    });
    registry.add("throws", Runs::pool,
                 []() -> CommandResult { throw std::runtime_error("disk on fire"); });
    registry.add<std::vector<std::uint8_t>>(
        "serial_write", Runs::direct,
        [](const ArgObject& a) { return a.get<std::vector<std::uint8_t>>("data"); },
        [](const std::vector<std::uint8_t>& d) -> CommandResult { return json(d.size()); });
    registry.add<std::optional<bool>>(
        "serial_set", Runs::direct, [](const ArgObject& a) { return a.get_optional<bool>("dtr"); },
        [](const std::optional<bool>& dtr) -> CommandResult {
          return dtr ? json(*dtr) : json(nullptr);
        });
  }

  // Dispatches and waits for the one reply, failing on a second one.
  json call(std::string_view envelope) {
    auto promise = std::make_shared<std::promise<std::string>>();
    // A second reply is counted instead of reaching set_value, which would throw on a promise
    // already fulfilled. The counter is atomic because replies may come from a pool thread.
    auto replies = std::make_shared<std::atomic<int>>(0);
    registry.dispatch(envelope, "main", [promise, replies](std::string text) {
      if (replies->fetch_add(1) == 0) promise->set_value(std::move(text));
    });
    json reply = json::parse(promise->get_future().get());
    EXPECT_EQ(replies->load(), 1);
    return reply;
  }

  // The registry is constructed from the pool, so the pool is declared first and destroyed last.
  WorkPool pool{2};
  CommandRegistry registry;
};

TEST_F(RegistryTest, AnswersValuesAndErrorObjects) {
  // The args key may be left out for a command that takes none.
  EXPECT_EQ(call(R"({"cmd":"platform_info"})"), json::parse(R"({"ok":true,"value":{"v":1}})"));
  EXPECT_EQ(
      call(R"({"cmd":"fails","args":{}})"),
      json::parse(R"({"ok":false,"error":{"code":"error.serial.closed","params":{"detail":""}}})"));
  EXPECT_EQ(
      call(
          R"({"cmd":"serial_open","args":{"path":"/dev/pts/1","config":{"baudRate":115200,"parity":"even"}}})"),
      json::parse(R"({"ok":true,"value":{"path":"/dev/pts/1","baud":115200}})"));
}

TEST_F(RegistryTest, ErrorFactsTravelBesideTheDetail) {
  EXPECT_EQ(call(R"({"cmd":"refused"})"),
            json::parse(R"({"ok":false,"error":{"code":"error.serial.permission",
                      "params":{"detail":"cannot open /dev/ttyUSB0","group":"dialout"}}})"));
}

// The exception must not escape on the pool thread; its what() text becomes the detail under
// error.task.
TEST_F(RegistryTest, PoolJobThatThrowsGivesTaskError) {
  EXPECT_EQ(
      call(R"({"cmd":"throws"})"),
      json::parse(
          R"({"ok":false,"error":{"code":"error.task","params":{"detail":"disk on fire"}}})"));
}

TEST_F(RegistryTest, RefusesMalformedEnvelopesAndUnknownNames) {
  struct Case {
    const char* envelope;
    const char* invalid;
  };
  // The checks run from the outside in: JSON, then object, then a string `cmd`, then the name and
  // its args. Command names are case sensitive, so "Platform_Info" is unknown.
  const Case cases[] = {
      {"not json", "invalid message: not JSON"},
      {"[1,2]", "invalid message: expected an object"},
      {R"({"args":{}})", "invalid message: missing command name `cmd`"},
      {R"({"cmd":7})", "invalid message: missing command name `cmd`"},
      {R"({"cmd":"platform_info","args":[1]})",
       "invalid args `args` for command `platform_info`: expected an object"},
      {R"({"cmd":"Platform_Info"})", "unknown command `Platform_Info`"},
      {R"({"cmd":"nope"})", "unknown command `nope`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(call(c.envelope), (json{{"ok", false}, {"invalid", c.invalid}}));
  }
}

TEST_F(RegistryTest, InvalidArgsNameTheArgumentCommandAndReason) {
  struct Case {
    const char* envelope;
    const char* invalid;
  };
  // Each message names the top-level argument first, then the command, then the reason. A bad
  // value inside config adds its field, as in "field `baudRate`: invalid value", while a missing
  // field is named by the reason itself. Numbers are checked for range and kind: -1 does not fit
  // u32, 256 does not fit u8, and 1.5 is refused instead of being rounded.
  const Case cases[] = {
      {R"({"cmd":"serial_open","args":{"path":"/dev/x"}})",
       "invalid args `config` for command `serial_open`: command is missing required key config"},
      {R"({"cmd":"serial_open","args":{"path":3,"config":{}}})",
       "invalid args `path` for command `serial_open`: invalid type: integer `3`, expected a "
       "string"},
      {R"({"cmd":"serial_open","args":{"path":"p","config":{"parity":"none"}}})",
       "invalid args `config` for command `serial_open`: missing field `baudRate`"},
      {R"({"cmd":"serial_open","args":{"path":"p","config":{"baudRate":-1,"parity":"none"}}})",
       "invalid args `config` for command `serial_open`: field `baudRate`: invalid value: integer "
       "`-1`, expected u32"},
      {R"({"cmd":"serial_open","args":{"path":"p","config":{"baudRate":9600,"parity":"mark"}}})",
       "invalid args `config` for command `serial_open`: field `parity`: unknown variant `mark`, "
       "expected one of `none`, `odd`, `even`"},
      {R"({"cmd":"serial_open","args":{"path":"p","config":"fast"}})",
       "invalid args `config` for command `serial_open`: invalid type: string \"fast\", expected "
       "struct SerialConfig"},
      {R"({"cmd":"serial_write","args":{"data":[1,256]}})",
       "invalid args `data` for command `serial_write`: invalid value: integer `256`, expected u8"},
      {R"({"cmd":"serial_write","args":{"data":[1.5]}})",
       "invalid args `data` for command `serial_write`: invalid type: floating point `1.5`, "
       "expected u8"},
      {R"({"cmd":"serial_set","args":{"dtr":"yes"}})",
       "invalid args `dtr` for command `serial_set`: invalid type: string \"yes\", expected a "
       "boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope);
    EXPECT_EQ(call(c.envelope), (json{{"ok", false}, {"invalid", c.invalid}}));
  }
}

// An absent key and an explicit null both decode to nullopt, which the handler answers with null;
// a value of the wrong type is still refused, as the table above shows.
TEST_F(RegistryTest, OptionalArgumentsMayBeAbsentOrNull) {
  EXPECT_EQ(call(R"({"cmd":"serial_set","args":{}})")["value"], json(nullptr));
  EXPECT_EQ(call(R"({"cmd":"serial_set","args":{"dtr":null}})")["value"], json(nullptr));
  EXPECT_EQ(call(R"({"cmd":"serial_set","args":{"dtr":true}})")["value"], json(true));
}

TEST_F(RegistryTest, RawHandlersWriteTheirOwnValueText) {
  // The handler returns finished JSON text that becomes the reply's value. The number picks the
  // path: -1 an error, 0 an exception and 1 the text, while "x" already fails in decoding and
  // never reaches the handler.
  registry.add_raw<int>(
      "raw", Runs::pool, [](const ArgObject& a) { return a.get<int>("n"); },
      [](int n) -> RawCommandResult {
        if (n < 0) return Error{"error.wave.viewport", ""};
        if (n == 0) throw std::runtime_error("no view");
        return std::string(R"({"points":[1,2.5,null]})");
      });
  EXPECT_EQ(call(R"({"cmd":"raw","args":{"n":1}})"),
            json::parse(R"({"ok":true,"value":{"points":[1,2.5,null]}})"));
  EXPECT_EQ(call(R"({"cmd":"raw","args":{"n":-1}})")["error"]["code"], "error.wave.viewport");
  EXPECT_EQ(call(R"({"cmd":"raw","args":{"n":0}})")["error"]["params"]["detail"], "no view");
  EXPECT_EQ(call(R"({"cmd":"raw","args":{"n":"x"}})")["invalid"],
            "invalid args `n` for command `raw`: invalid type: string \"x\", expected i32");
}

TEST_F(RegistryTest, AsyncHandlersAnswerExactlyOnce) {
  std::shared_ptr<Responder> kept;
  // The handler gets a Responder by value and may answer through it, throw, or let it go. The
  // fixture's call checks for a single reply in each case.
  registry.add_async<int>(
      "later", [](const ArgObject& a) { return a.get<int>("n"); },
      [&kept](int n, Responder r) {
        // The Responder goes away unanswered here too, yet the one reply must carry the
        // exception's text.
        if (n == 0) throw std::runtime_error("bad n");
        if (n == 1) return;  // dropped: answered by the Responder itself
        r.resolve(json(n));
      });
  EXPECT_EQ(call(R"({"cmd":"later","args":{"n":5}})")["value"], json(5));
  EXPECT_EQ(call(R"({"cmd":"later","args":{"n":0}})")["error"]["params"]["detail"], "bad n");
  // Destroying an unanswered Responder sends error.task, so the caller does not wait forever.
  EXPECT_EQ(call(R"({"cmd":"later","args":{"n":1}})")["error"]["code"], "error.task");
}

}  // namespace
}  // namespace quillon::shell
