/*
 * Checks the log file sink: the line format, the on/off switch, and rotation by size with its
 * limit on kept files. Each test logs through a rig that joins a real logger to the sink, with a
 * small limit where rotation is wanted and a clock the test sets by hand. Rotated files are named
 * after that clock, so the tests can predict names and force two rotations into the same second.
 * What was kept is then read from the folder.
 */
#include "log/rotating_log_sink.hpp"

#include <algorithm>
#include <regex>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include "log/app_log.hpp"
#include "temp_folder.hpp"

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;
using test::read_text;
using test::TempFolder;
using test::write_text;

// 2027-01-02 08:20:56 UTC, moved on by the test when it wants another rotation name.
system_clock::time_point at(int extra_seconds) {
  return system_clock::time_point(std::chrono::seconds(1798878056 + extra_seconds));
}

// The sink's clock captures this, and the sink follows later changes to enabled, so a rig has to
// stay where it was built. Both fields are declared before the sink and so outlive it.
struct Rig {
  explicit Rig(const fs::path& folder, std::uintmax_t limit) {
    sink = std::make_shared<RotatingLogSink>(folder, "Quillon", enabled, limit,
                                             [this] { return at(seconds); });
    logger = std::make_shared<spdlog::logger>("quillon_lib", sink);
    logger->set_formatter(log_line_formatter());
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
  }
  std::atomic<bool> enabled{true};
  int seconds = 0;
  std::shared_ptr<RotatingLogSink> sink;
  std::shared_ptr<spdlog::logger> logger;
};

// Sorted, because a directory iterator gives no fixed order and the tests compare whole lists.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path().filename());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(LogLines, ReadDateTimeTargetAndLevelInCapitals) {
  TempFolder dir;
  // The full limit keeps these few short lines in one file, so the test sees all five in order.
  Rig rig(dir.path(), kLogFileLimit);
  rig.logger->info("setup: ready");
  rig.logger->warn("w");
  rig.logger->error("e");
  rig.logger->debug("d");
  rig.logger->trace("t");
  const std::string text = read_text(dir.path() / "Quillon.log");
  const std::regex line(R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[quillon_lib\]\[(\w+)\] (.*))");
  std::vector<std::string> levels;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    // The whole line must match, so stray text before or after the fields fails. The level is
    // captured to show the short form, such as WARN.
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    levels.push_back(m[1].str() + " " + m[2].str());
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"INFO setup: ready", "WARN w", "ERROR e", "DEBUG d",
                                              "TRACE t"}));
}

TEST(LogFile, IsNeitherWrittenNorCreatedWhileTheSwitchIsOff) {
  TempFolder dir;
  Rig rig(dir.path() / "logs", kLogFileLimit);
  // Changed after the sink was built, which shows that the switch is looked at for each record.
  // The line logged meanwhile is dropped, not held back until the switch is on again.
  rig.enabled = false;
  rig.logger->info("hidden");
  EXPECT_FALSE(fs::exists(dir.path() / "logs" / "Quillon.log"));
  rig.enabled = true;
  rig.logger->info("shown");
  const std::string text = read_text(dir.path() / "logs" / "Quillon.log");
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find("shown"), std::string::npos);
}

TEST(LogRotation, HappensWhenAWriteWouldPassTheLimit) {
  TempFolder dir;
  Rig rig(dir.path(), 200);
  rig.logger->info("{}", std::string(100, 'a'));  // 139 bytes with its prefix
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"Quillon.log"});
  // One line of 100 letters plus its prefix fits under 200, but two cannot. The file is rotated
  // before the write, so the new line starts a fresh file and is not split.
  rig.logger->info("{}", std::string(100, 'b'));
  EXPECT_EQ(names(dir.path()),
            (std::vector<std::string>{"Quillon.log", "Quillon_2027-01-02_08-20-56.log"}));
  EXPECT_NE(read_text(dir.path() / "Quillon_2027-01-02_08-20-56.log").find("aaa"),
            std::string::npos);
  const std::string current = read_text(dir.path() / "Quillon.log");
  EXPECT_EQ(current.find("aaa"), std::string::npos);
  EXPECT_NE(current.find("bbb"), std::string::npos);
}

TEST(LogRotation, KeepsAtMostTwoRotatedFilesAndMovesASameNamedOneToBak) {
  TempFolder dir;
  // Eighty letters plus the prefix already pass 100, so every line after the first rotates out the
  // one before it.
  Rig rig(dir.path(), 100);
  const auto rotate_once = [&rig](char fill) { rig.logger->info("{}", std::string(80, fill)); };
  rotate_once('a');
  rotate_once('b');  // rotation at :56
  // Moves the clock on by one second, which gives the next rotated file a name of its own.
  rig.seconds = 1;
  rotate_once('c');  // rotation at :57; the :56 file stays as the one older rotation
  EXPECT_EQ(names(dir.path()),
            (std::vector<std::string>{"Quillon.log", "Quillon_2027-01-02_08-20-56.log",
                                      "Quillon_2027-01-02_08-20-57.log"}));
  // Before this call the current file holds c, :57 holds b and :56 holds a. Then a is deleted, b
  // moves to ".bak", c takes the :57 name and d starts the new file.
  rotate_once('d');  // again at :57: the older name goes, the same name becomes ".bak"
  EXPECT_EQ(names(dir.path()),
            (std::vector<std::string>{"Quillon.log", "Quillon_2027-01-02_08-20-57.log",
                                      "Quillon_2027-01-02_08-20-57.log.bak"}));
  EXPECT_NE(read_text(dir.path() / "Quillon_2027-01-02_08-20-57.log.bak").find("bbb"),
            std::string::npos);
  EXPECT_NE(read_text(dir.path() / "Quillon_2027-01-02_08-20-57.log").find("ccc"),
            std::string::npos);
  rig.seconds = 2;
  // Now b is deleted with the ".bak", c stays at :57, and d is rotated out as :58.
  rotate_once('e');  // the ".bak" is the older of the two and goes
  EXPECT_EQ(names(dir.path()),
            (std::vector<std::string>{"Quillon.log", "Quillon_2027-01-02_08-20-57.log",
                                      "Quillon_2027-01-02_08-20-58.log"}));
}

TEST(LogRotation, RotatesAFileAlreadyAtTheLimitBeforeTheFirstLine) {
  TempFolder dir;
  // The file is there before the sink, so its existing size has to count towards the limit, and
  // reaching the limit exactly is enough for the next line to rotate it.
  write_text(dir.path() / "Quillon.log", std::string(kLogFileLimit, 'x'));
  Rig rig(dir.path(), kLogFileLimit);
  rig.logger->info("first");
  // The size is unchanged, so nothing was appended before the rotation.
  EXPECT_EQ(fs::file_size(dir.path() / "Quillon_2027-01-02_08-20-56.log"), kLogFileLimit);
  EXPECT_NE(read_text(dir.path() / "Quillon.log").find("first"), std::string::npos);
  EXPECT_LT(fs::file_size(dir.path() / "Quillon.log"), 100u);
}

TEST(LogRotation, NeverRotatesAnEmptyFile) {
  TempFolder empty;
  Rig rig(empty.path(), 50);
  // Rotating would not make room for such a line, so it is written whole and the file is left over
  // its limit.
  rig.logger->info("{}", std::string(200, 'z'));  // longer than the limit on its own
  EXPECT_EQ(names(empty.path()), std::vector<std::string>{"Quillon.log"});
  EXPECT_GT(fs::file_size(empty.path() / "Quillon.log"), 200u);
}

}  // namespace
}  // namespace quillon::app
