/*
 * Runs a child program that crashes in a chosen way, then checks both how it ended and what it
 * left in crash.log. Each test uses its own temporary folder, and run_child returns only after the
 * child has ended, so the file is complete when it is read.
 */
#include "log/crash_record.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <regex>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

// POSIX leaves this declaration to the program. It must stay outside the namespaces to name the C
// library's variable.
extern char** environ;

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempFolder;
using test::write_text;

// Runs the crash child and answers how it ended: the signal that killed it, or -exit code.
int run_child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = QUILLON_CRASH_CHILD;
  argv.push_back(program.data());
  // posix_spawn wants writable char pointers, so the arguments are copied. The copy must not be
  // resized afterwards, or the pointers in argv would dangle.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Negating exit codes keeps them apart from signals: a child that survives to its final return 4
  // gives -4, not signal 4.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

const std::regex kHeader(
    R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z\] v1\.6\.1 linux-x86_64 thread=([^\n]+)\n)");

TEST(CrashRecord, ASegfaultAppendsARecordAndStillEndsTheProcessBySignal) {
  TempFolder dir;
  // The test does not create data/logs itself, so a readable crash.log there shows that the
  // folders were made for the record.
  const fs::path logs = dir.path() / "data" / "logs";
  ASSERT_EQ(run_child({"segv", logs}), SIGSEGV);
  ASSERT_EQ(run_child({"segv", logs}), SIGSEGV);
  const std::string text = read_text(logs / "crash.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, kHeader)) << text;
  EXPECT_EQ(m[1].str(), "main");
  const std::string record = m[0].str() + "fatal signal SIGSEGV (segmentation fault)\n\n";
  EXPECT_EQ(text.substr(0, record.size()), record);
  // The timestamp has a fixed width and the thread is the same, so both records are equally long.
  EXPECT_EQ(text.size(), 2 * record.size());  // two crashes, two records, nothing else
}

TEST(CrashRecord, AnUncaughtExceptionNamesItsThreadAndMessage) {
  TempFolder dir;
  ASSERT_EQ(run_child({"throw", dir.path()}), SIGABRT);
  const std::string text = read_text(dir.path() / "crash.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, kHeader)) << text;
  EXPECT_EQ(m[1].str(), "serial-reader");
  // The header is expected at the very start of the file, so its length is also the offset of the
  // message.
  EXPECT_EQ(text.substr(m[0].length()),
            "terminate called after an uncaught exception:\nport vanished\n\n");
}

TEST(CrashRecord, WritesNothingWhileTheLogFileSwitchIsOff) {
  TempFolder dir;
  ASSERT_EQ(run_child({"segv-off", dir.path()}), SIGSEGV);
  EXPECT_FALSE(fs::exists(dir.path() / "crash.log"));
}

TEST(CrashRecord, MovesAFullCrashLogAsideBeforeTheNextRecord) {
  TempFolder dir;
  // One byte over the limit moves the file to crash.log.1, replacing the "older" content there.
  write_text(dir.path() / "crash.log", std::string(kCrashLogLimit + 1, 'o'));
  write_text(dir.path() / "crash.log.1", "older");
  ASSERT_EQ(run_child({"segv", dir.path()}), SIGSEGV);
  EXPECT_EQ(fs::file_size(dir.path() / "crash.log.1"), kCrashLogLimit + 1);
  EXPECT_TRUE(std::regex_search(read_text(dir.path() / "crash.log"), kHeader));

  // One byte less stays where it is.
  write_text(dir.path() / "crash.log", std::string(kCrashLogLimit, 'o'));
  ASSERT_EQ(run_child({"segv", dir.path()}), SIGSEGV);
  // The size is checked before writing, so a file exactly at the limit is appended to and ends up
  // larger than the limit.
  EXPECT_GT(fs::file_size(dir.path() / "crash.log"), kCrashLogLimit);
  EXPECT_EQ(read_text(dir.path() / "crash.log").substr(0, 3), "ooo");
}

}  // namespace
}  // namespace quillon::app
