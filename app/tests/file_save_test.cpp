/*
 * Checks how content is saved to a file: the extension taken from a suggested name, the write with
 * its error texts, and the whole dialog path from chooser to page reply. No real dialog opens,
 * because a chooser is a plain function that hands back a target, and save_and_wait turns the
 * asynchronous reply into a return value. Files are written to a temporary folder that each test
 * owns.
 */
#include "file_save.hpp"
#include "shell/save_choice.hpp"

#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // literal.
    char pattern[] = "/tmp/quillon-save-XXXXXX";
    m_path = ::mkdtemp(pattern);
  }
  // Removing entries needs write permission on the folder, so the owner's rights are restored
  // first. The error_code overloads keep the destructor from throwing.
  ~TempDir() {
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, ec);
    fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// A file that cannot be opened reads as an empty string, so a test that expects no content should
// also check that the file exists.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Only the last dot counts, so "log.tar.gz" gives "gz". Nothing after the dot means no extension,
// and a leading dot counts like any other, so ".bashrc" gives "bashrc".
TEST(SaveFilterExtension, IsTheTextAfterTheLastDot) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"log.tar.gz", "gz"},     {"serial-20261218-101500.txt", "txt"},
      {"README", std::nullopt}, {"name.", std::nullopt},
      {".bashrc", "bashrc"},
  };
  for (const auto& [name, extension] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(save_filter_extension(name), extension);
  }
}

TEST(WriteFile, CreatesTruncatesAndWritesEmptyFiles) {
  TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  ASSERT_TRUE(write_file(file, bytes("a much longer first content")).ok());
  // Five bytes over the earlier 27: without truncation the tail of the first content would still
  // be there.
  ASSERT_TRUE(write_file(file, bytes("short")).ok());
  EXPECT_EQ(read(file), "short");
  ASSERT_TRUE(write_file(file, {}).ok());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
}

// Pins the exact text shown to the user, including the Linux error numbers 21 and 2. The second
// case also shows that a missing parent folder is an error and is not created.
TEST(WriteFile, ReportsTheSystemTextAsASaveError) {
  TempDir dir;
  auto into_folder = write_file(dir.path(), bytes("x"));
  ASSERT_FALSE(into_folder.ok());
  EXPECT_EQ(into_folder.error(),
            (Error{"error.save", "写入文件失败: Is a directory (os error 21)"}));

  auto missing = write_file(dir.path() / "gone" / "x.txt", bytes("x"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().detail, "写入文件失败: No such file or directory (os error 2)");
}

json save_and_wait(const SavePathChooser& chooser, shell::WorkPool& pool, std::string name,
                   std::string content) {
  auto state = std::make_shared<shell::Responder::State>();
  std::promise<std::string> reply;
  // The callback refers to a local promise, which works because the function does not return
  // before the reply has come.
  state->reply = [&reply](std::string text) { reply.set_value(std::move(text)); };
  save_with_dialog(chooser, pool, std::move(name), bytes(content), shell::Responder(state));
  return json::parse(reply.get_future().get());
}

TEST(SaveWithDialog, WritesWhereTheChooserSaysOrReportsCancel) {
  TempDir dir;
  shell::WorkPool pool(2);
  EXPECT_EQ(save_and_wait(automatic_chooser(dir.path()), pool, "data.csv", "a,b\n"),
            json::parse(R"({"ok":true,"value":true})"));
  EXPECT_EQ(read(dir.path() / "data.csv"), "a,b\n");

  // A suggested name cannot lead out of the chosen folder.
  EXPECT_EQ(save_and_wait(automatic_chooser(dir.path()), pool, "../escape.txt", "x")["value"],
            json(true));
  EXPECT_TRUE(fs::exists(dir.path() / "escape.txt"));

  // A chooser without a folder acts as a cancelled dialog: the reply is a success with the value
  // false, not an error.
  EXPECT_EQ(save_and_wait(automatic_chooser({}), pool, "data.csv", "x"),
            json::parse(R"({"ok":true,"value":false})"));

  // The chooser succeeds here, and the failure comes from the write into a folder that does not
  // exist.
  const auto failed = save_and_wait(automatic_chooser(dir.path() / "missing"), pool, "a.txt", "x");
  EXPECT_EQ(failed["error"]["code"], "error.save");
}

// A place the dialog can browse but that has no local path is a failure, never a cancel.
TEST(SaveChoice, ALocationWithoutALocalPathFails) {
  // The first argument tells whether a place was chosen. If not, the result is a success without a
  // path, and with a local path the URI is ignored.
  EXPECT_EQ(shell::save_choice(false, nullptr, nullptr).value(), std::nullopt);
  EXPECT_EQ(shell::save_choice(true, "/tmp/a.txt", "file:///tmp/a.txt").value(),
            std::optional<std::string>("/tmp/a.txt"));
  const shell::SaveChoice remote = shell::save_choice(true, nullptr, "sftp://host/a.txt");
  ASSERT_FALSE(remote.ok());
  EXPECT_EQ(remote.error(),
            (Error{"error.save", "写入文件失败: not a local file path: sftp://host/a.txt"}));

  TempDir dir;
  shell::WorkPool pool(2);
  // A chooser may hand over an error in place of a path. It must reach the page unchanged, with
  // its text under params.detail.
  SavePathChooser refusing = [remote](const std::string&, std::function<void(SaveTarget)> done) {
    done(remote.error());
  };
  EXPECT_EQ(save_and_wait(refusing, pool, "a.txt", "x")["error"],
            json::parse(R"({"code":"error.save","params":{"detail":
                          "写入文件失败: not a local file path: sftp://host/a.txt"}})"));
}

}  // namespace
}  // namespace quillon::app
