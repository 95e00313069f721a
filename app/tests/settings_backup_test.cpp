/*
 * Sends the backup and restore commands through a command registry and a two-thread pool, with the
 * record in a temporary folder, and then tests the atomic writer on its own. The fixture turns a
 * dispatch into a blocking call: the reply text fulfils a promise, and the parsed JSON is compared
 * with the expected envelope. The file on disk is checked as well, since a right reply alone would
 * not show what was stored. The last test starts a second program that is killed during a write.
 */
#include "settings_backup.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <future>

#include <gtest/gtest.h>

#include "atomic_file.hpp"
#include "commands/settings_commands.hpp"
#include "temp_folder.hpp"

extern char** environ;

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::read_text;
using test::TempFolder;
using test::write_text;

class SettingsCommandsTest : public ::testing::Test {
 protected:
  SettingsCommandsTest() {
    register_settings_commands(registry, [this] { return std::optional(record()); });
  }
  fs::path record() const { return dir.path() / "config" / "settings.json"; }

  json call(const std::string& cmd, const json& args = json::object()) {
    // The promise is shared because std::promise cannot be copied, and a lambda that owned it
    // could not be copied either. Sharing also keeps it alive until the reply has been delivered.
    auto promise = std::make_shared<std::promise<std::string>>();
    registry.dispatch(json{{"cmd", cmd}, {"args", args}}.dump(), "main",
                      [promise](std::string text) { promise->set_value(std::move(text)); });
    return json::parse(promise->get_future().get());
  }

  // The order matters: the registry is built on the pool, so the pool comes first. Destruction
  // runs backwards, which removes the folder after the registry and the pool are gone.
  TempFolder dir;
  shell::WorkPool pool{2};
  shell::CommandRegistry registry{pool};
};

TEST_F(SettingsCommandsTest, BacksUpCompactlyAndRestoresTheSameObject) {
  const json snapshot = {{"serialLang", "en"}, {"serial.storage.version", "2"}};
  EXPECT_EQ(call("settings_backup", {{"data", snapshot}}),
            (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(read_text(record()), snapshot.dump());
  EXPECT_FALSE(fs::exists(dir.path() / "config" / "settings.json.tmp"));
  EXPECT_EQ(call("settings_restore"), (json{{"ok", true}, {"value", snapshot}}));
}

TEST_F(SettingsCommandsTest, RestoresNothingFromAMissingDamagedOrNonObjectRecord) {
  EXPECT_EQ(call("settings_restore"), (json{{"ok", true}, {"value", nullptr}}));
  // In turn: empty, blank, an array, an unclosed object, two objects in a row, and a stray letter
  // before an object. The last one fails a reader that skips ahead to the first brace.
  const char* bad[] = {
      "",        "   ", R"(["serialLang","en"])", R"({"serialLang":"en")", R"({"a":"1"} {"b":"2"})",
      "\n\t x{}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    write_text(record(), text);
    EXPECT_EQ(call("settings_restore"), (json{{"ok", true}, {"value", nullptr}}));
    EXPECT_EQ(read_text(record()), text);  // refused, and left as it was
  }
  // Leading whitespace alone is no damage, and values that are not strings come back with their
  // type.
  write_text(record(), " \r\n\t{\"serialLang\":\"en\",\"n\":5}");
  EXPECT_EQ(call("settings_restore"),
            (json{{"ok", true}, {"value", {{"serialLang", "en"}, {"n", 5}}}}));
}

TEST_F(SettingsCommandsTest, RefusesANonObjectSnapshotAndReportsAWriteFailure) {
  const json refused = call("settings_backup", {{"data", json::array({"a"})}});
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. Bad
  // arguments are answered under `invalid`, not under `ok`.
  EXPECT_EQ(refused["invalid"].get<std::string>().rfind("invalid args `data`", 0), 0u);
  // A plain file now holds the name of the parent folder, so the record cannot be created whoever
  // runs the test.
  write_text(dir.path() / "config", "a file where the folder should be");
  const json failed = call("settings_backup", {{"data", {{"k", "v"}}}});
  EXPECT_EQ(failed["ok"], false);
  EXPECT_NE(failed["error"]["params"]["detail"].get<std::string>().find("os error"),
            std::string::npos);
}

TEST(AtomicWrite, ACrashBeforeTheRenameLeavesTheOldRecordAndTheNextWriteSucceeds) {
  TempFolder dir;
  const fs::path target = dir.path() / "settings.json";
  ASSERT_TRUE(write_atomically(target, R"({"old":"1"})").ok());

  std::string program = QUILLON_CRASH_CHILD;
  // The argument array needs mutable characters, hence named strings instead of literals.
  std::string mode = "backup-cut", path = target.string(), text = R"({"new":"2"})";
  char* argv[] = {program.data(), mode.data(), path.data(), text.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child that exits normally, or fails early, would prove nothing about an interrupted write,
  // so the test stops here unless SIGKILL ended it.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_EQ(read_text(target), R"({"old":"1"})");
  EXPECT_EQ(read_settings_backup(target), (json{{"old", "1"}}));
  EXPECT_EQ(read_text(temporary_path(target)), R"({"new":"2"})");  // what the crash left
  // The leftover temporary file must neither block this write nor mix into its content.
  ASSERT_TRUE(write_atomically(target, R"({"n":"3"})").ok());
  EXPECT_EQ(read_text(target), R"({"n":"3"})");
  EXPECT_FALSE(fs::exists(temporary_path(target)));
}

}  // namespace
}  // namespace quillon::app
