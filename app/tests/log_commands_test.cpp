/*
 * Drives the logging commands through the command registry and checks what reaches standard
 * output, the log file and the diagnostics record. The fixture installs its own default logger,
 * with a string buffer and a rotating file as its sinks, and puts the former one back afterwards.
 * Level and file switch are process-wide, so each test starts and ends with info and true. The
 * last test reads diagnostics records directly, without the fixture.
 */
#include "commands/log_commands.hpp"

#include <future>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "commands/app_commands.hpp"
#include "log/app_log.hpp"
#include "log/diagnostics_record.hpp"
#include "log/rotating_log_sink.hpp"
#include "temp_folder.hpp"

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::read_text;
using test::TempFolder;
using test::write_text;

// The process-wide logger as the program builds it, with standard output replaced by a buffer.
class LogCommandsTest : public ::testing::Test {
 protected:
  LogCommandsTest() {
    auto out = std::make_shared<spdlog::sinks::ostream_sink_mt>(stdout_text);
    // The sink gets the process-wide switch, so a log_configure command or a set_log_limits call
    // takes effect on this file at once.
    auto file =
        std::make_shared<RotatingLogSink>(dir.path() / "logs", kProductName, log_file_switch());
    auto logger = std::make_shared<spdlog::logger>(kLogTarget, spdlog::sinks_init_list{out, file});
    logger->set_formatter(log_line_formatter());
    // Flushes after every record, so a test can read the file as soon as a command has replied.
    logger->flush_on(spdlog::level::trace);
    spdlog::set_default_logger(logger);
    set_log_limits(LogLevel::info, true);
    register_log_commands(registry, LogPlaces{.diagnostics_record = [this] { return record(); },
                                              .log_file = dir.path() / "logs" / "Quillon.log",
                                              .bus_address = {}});
    register_app_commands(registry, shell_ref, reaper);
  }
  // The fixture's logger must stop being the default before the members go, because its sink
  // writes into stdout_text.
  ~LogCommandsTest() override {
    set_log_limits(LogLevel::info, true);
    spdlog::set_default_logger(previous);
  }

  fs::path record() const { return dir.path() / "config" / "diagnostics.json"; }
  std::string file_text() const { return read_text(dir.path() / "logs" / "Quillon.log"); }

  // Waits for the reply, so whatever a command does before it answers is visible to the next line
  // of the test.
  json call(const std::string& cmd, const json& args) {
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(json{{"cmd", cmd}, {"args", args}}.dump(), "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }

  // Member initialisers run before the constructor's body, so this holds the logger that was in
  // place before the swap.
  std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
  TempFolder dir;
  // The sink keeps a reference to this stream and not a copy, which is why text logged later can
  // be read here.
  std::ostringstream stdout_text;
  ShellRef shell_ref;
  SplashReaper reaper{shell_ref};
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

const json ok_null = {{"ok", true}, {"value", nullptr}};

TEST_F(LogCommandsTest, RefusesAnUnknownLevelAndChangesNothing) {
  // The record and the live settings start out equal and differ from the defaults, so both a
  // partial change and a reset to defaults would show in the three checks below.
  write_text(record(), R"({"level":"warn","file":true})");
  set_log_limits(LogLevel::warn, true);
  EXPECT_EQ(call("log_configure", {{"level", "trace"}, {"file", false}}),
            (json{{"ok", false},
                  {"error", {{"code", "error.log.level"}, {"params", {{"detail", "trace"}}}}}}));
  EXPECT_EQ(spdlog::default_logger()->level(), spdlog::level::warn);
  EXPECT_TRUE(log_file_switch().load());
  EXPECT_EQ(read_text(record()), R"({"level":"warn","file":true})");
}

TEST_F(LogCommandsTest, DebugWithoutFileReachesStandardOutputOnlyAndIsRecorded) {
  EXPECT_EQ(call("log_configure", {{"level", "debug"}, {"file", false}}), ok_null);
  EXPECT_EQ(read_text(record()), R"({"level":"debug","file":false})");
  spdlog::debug("a debug record");
  EXPECT_NE(stdout_text.str().find("[quillon_lib][DEBUG] a debug record"), std::string::npos);
  EXPECT_EQ(file_text().find("a debug record"), std::string::npos);
  // No temporary file may be left beside the record once the command has answered.
  EXPECT_FALSE(fs::exists(dir.path() / "config" / "diagnostics.json.tmp"));
}

TEST_F(LogCommandsTest, ReportsAnUnwritableRecordAndKeepsTheNewSettings) {
  // A regular file takes the name of the record's folder, so neither the folder nor the record can
  // be created.
  write_text(dir.path() / "config", "a file where the folder should be");
  const json reply = call("log_configure", {{"level", "error"}, {"file", true}});
  EXPECT_EQ(reply["error"]["code"], "error.log.path");
  EXPECT_NE(reply["error"]["params"]["detail"].get<std::string>().find("os error"),
            std::string::npos);
  // The new level is in force although the command answered with an error: a failed record does
  // not undo the change.
  EXPECT_EQ(spdlog::default_logger()->level(), spdlog::level::err);
}

TEST_F(LogCommandsTest, ForwardsPageRecordsByLevelWithTheRendererPrefix) {
  struct Case {
    LogLevel maximum;
    const char* level;
    bool written;
  };
  // A page's "fatal" is written as INFO, so it appears when the maximum is info or debug and is
  // dropped at warn and error. The other levels keep their own rank.
  const Case cases[] = {
      {LogLevel::info, "fatal", true},  {LogLevel::debug, "fatal", true},
      {LogLevel::warn, "fatal", false}, {LogLevel::error, "fatal", false},
      {LogLevel::error, "error", true}, {LogLevel::warn, "warn", true},
      {LogLevel::info, "debug", false}, {LogLevel::debug, "debug", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " at " + std::string(level_text(c.maximum)));
    set_log_limits(c.maximum, true);
    // The file keeps growing from case to case, so each message gets its own number, and the
    // newline in the search ends the match right after it.
    const std::string message = "x" + std::to_string(n++);
    // The page gets the same success reply whether the record was written or filtered out.
    EXPECT_EQ(call("diag_log", {{"level", c.level}, {"message", message}}), ok_null);
    const bool found = file_text().find("] [renderer] " + message + "\n") != std::string::npos;
    EXPECT_EQ(found, c.written);
  }
  EXPECT_NE(file_text().find("[quillon_lib][INFO] [renderer] x0\n"), std::string::npos);
}

TEST_F(LogCommandsTest, AnswersTheLogFilePath) {
  EXPECT_EQ(call("log_file", json::object()),
            (json{{"ok", true}, {"value", (dir.path() / "logs" / "Quillon.log").string()}}));
}

TEST(DiagnosticsRecord, ReadsEachFieldOrItsDefault) {
  struct Case {
    const char* text;
    std::optional<std::pair<LogLevel, bool>> expected;
  };
  // A field that is absent, of the wrong type or unknown falls back by itself to info or true, and
  // the other field is kept. Text that does not parse, or is not an object, gives no record at
  // all.
  const Case cases[] = {
      {R"({"level":"debug","file":false})", std::pair{LogLevel::debug, false}},
      {R"({"level":5,"file":"yes"})", std::pair{LogLevel::info, true}},
      {R"({"level":"trace"})", std::pair{LogLevel::info, true}},
      {R"({"file":false})", std::pair{LogLevel::info, false}},
      {"not json", std::nullopt},
      {R"(["level","warn"])", std::nullopt},
      {R"({"level":"warn")", std::nullopt},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_text(dir.path() / "diagnostics.json", c.text);
    const auto got = read_diagnostics_record(dir.path() / "diagnostics.json");
    // Stops here on a mismatch, since the comparison below dereferences the expected value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(std::pair(got->level, got->file), *c.expected);
    }
  }
  EXPECT_FALSE(read_diagnostics_record(dir.path() / "missing.json"));
}

}  // namespace
}  // namespace quillon::app
