/*
 * Checks where the theme record is found, how it is written and which splash colours are read from
 * it. Every test gets its own home folder, whose paths are handed over as a UserFolders value, so
 * the real user's folders are not touched. Looking up the path is more than a query:
 * record_path_in may move a record from the old location, so the tests examine both places after
 * calling it.
 */
#include "theme_record.hpp"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "user_folders.hpp"

namespace quillon::app {
namespace {

namespace fs = std::filesystem;

class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/quillon-theme-XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  ~TempHome() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  // Just names the paths and creates none of them. Config and the old location are separate
  // branches of the home, so a move between them can be seen.
  UserFolders folders() const {
    const fs::path data = m_path / "data";
    return {data, data / "config", data / "logs", data / "webview", m_path / "legacy"};
  }

 private:
  fs::path m_path;
};

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(ThemeRecord, MovesARecordOfTheOldLocationWithItsContent) {
  TempHome home;
  const auto folders = home.folders();
  write_text(folders.legacy_config / "theme.json",
             R"({"theme":"dark","bg":"#000000","fg":"#ffffff"})");

  const fs::path path = record_path_in(folders, "theme.json");

  EXPECT_EQ(path, folders.config / "theme.json");
  // The old folder itself must be gone, not just the record that was in it.
  EXPECT_FALSE(fs::exists(folders.legacy_config));
  const SplashColors colors = read_splash_colors(path);
  EXPECT_EQ(colors.bg, "#000000");
  EXPECT_EQ(colors.fg, "#ffffff");
}

// With a record in both places the one in config wins, and the old one stays on disk unchanged in
// place. Its different background shows which of the two was read.
TEST(ThemeRecord, KeepsTheConfigRecordOverAnOldOne) {
  TempHome home;
  const auto folders = home.folders();
  write_text(folders.config / "theme.json", R"({"theme":"light","bg":"#ffffff","fg":"#1d1d1f"})");
  write_text(folders.legacy_config / "theme.json",
             R"({"theme":"dark","bg":"#000000","fg":"#ffffff"})");

  const fs::path path = record_path_in(folders, "theme.json");

  EXPECT_EQ(read_splash_colors(path).bg, "#ffffff");
  EXPECT_TRUE(fs::exists(folders.legacy_config / "theme.json"));
}

TEST(ThemeRecord, WritesCompactlyInKeyOrder) {
  TempHome home;
  const fs::path path = home.folders().config / "theme.json";
  fs::create_directories(path.parent_path());
  write_theme_record(path, "dusk", "#333946", "#e5e9f0");
  // Comparing the whole text fixes the key order as theme, bg, fg, and the absence of spaces,
  // which a comparison of parsed JSON would miss.
  EXPECT_EQ(read_text(path), R"({"theme":"dusk","bg":"#333946","fg":"#e5e9f0"})");
}

TEST(ThemeRecord, SplashColoursFallBackPerColour) {
  struct Case {
    const char* record;
    const char* bg;
    const char* fg;
  };
  // A colour counts when it is # and six hex digits, in either case. One bad colour does not spoil
  // the other: "#12345" is a digit short and becomes #ffffff, while the valid #abcdef beside it is
  // kept. Text that is not a JSON object gives both defaults.
  const Case cases[] = {
      {R"({"bg":"#1C1C1E","fg":"white"})", "#1C1C1E", "#1d1d1f"},
      {R"({"bg":"#12345","fg":"#abcdef"})", "#ffffff", "#abcdef"},
      {R"({"bg":"#1234567","fg":5})", "#ffffff", "#1d1d1f"},
      {"not json", "#ffffff", "#1d1d1f"},
      {"[]", "#ffffff", "#1d1d1f"},
  };
  TempHome home;
  const fs::path path = home.folders().config / "theme.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    write_text(path, c.record);
    const SplashColors colors = read_splash_colors(path);
    EXPECT_EQ(colors.bg, c.bg);
    EXPECT_EQ(colors.fg, c.fg);
  }
  // A record that was never written gives the default too, without an error.
  EXPECT_EQ(read_splash_colors(home.folders().config / "missing.json").bg, "#ffffff");
}

}  // namespace
}  // namespace quillon::app
