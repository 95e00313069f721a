/*
 * Tests CaptureFile by itself, with plain bytes in place of capture blocks. The cases cover a file
 * written whole, a path that is already taken and a write after close, and they compare the
 * contents on disk or the returned error.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "capture_helpers.hpp"
#include "quillon/serial-capture/capture_file.hpp"

namespace quillon::capture {
namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureFileCreate, WritesANewFileWhole) {
  test::TempDir dir;
  const auto path = dir.path() / "new.pcapng";
  {
    // The inner scope destroys the file before its contents are read back.
    Result<CaptureFile> file = CaptureFile::create_new(path);
    ASSERT_TRUE(file) << file.error().detail;
    const test::Bytes bytes = test::random_bytes(300000, 5);
    ASSERT_TRUE(file.value().write_all(bytes));
    // An empty write must succeed and leave the contents as they are.
    ASSERT_TRUE(file.value().write_all(test::Bytes{}));
  }
  const test::Bytes expected = test::random_bytes(300000, 5);
  EXPECT_EQ(contents(path), std::string(expected.begin(), expected.end()));
}

TEST(CaptureFileCreate, NeverWritesOverAnExistingFile) {
  test::TempDir dir;
  const auto path = dir.path() / "kept.pcapng";
  std::ofstream(path) << "earlier recording";
  Result<CaptureFile> file = CaptureFile::create_new(path);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().code, "error.capture.write");
  // rfind with position 0 matches only at the start, so this checks that the detail begins with
  // the path.
  EXPECT_EQ(file.error().detail.rfind(path.string() + ": ", 0), 0u) << file.error().detail;
  // The refused call must also leave the old contents alone, not just return an error.
  EXPECT_EQ(contents(path), "earlier recording");
}

TEST(CaptureFileCreate, AClosedFileRefusesWrites) {
  test::TempDir dir;
  Result<CaptureFile> file = CaptureFile::create_new(dir.path() / "closed.pcapng");
  ASSERT_TRUE(file);
  file.value().close();
  Status written = file.value().write_all(test::Bytes{1});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, "error.capture.write");
}

}  // namespace
}  // namespace quillon::capture
