/*
 * Checks path lookup in a table of files embedded as a GResource, and the mapping from file
 * extension to MIME type. The fixture opens the table afresh for each test from the compiled test
 * bundle. A lookup has no failure result: a path that names no embedded file answers the index
 * page, so opening a table that lacks this page has to fail instead.
 */
#include "shell/asset_table.hpp"

#include <string>

#include <gio/gio.h>
#include <gtest/gtest.h>

// Accessor in the form glib-compile-resources generates; C linkage is needed for the name to match
// at link time.
extern "C" GResource* quillon_test_assets_get_resource(void);

namespace quillon::shell {
namespace {

std::string text_of(const Asset& asset) {
  // Built from pointer and size, so the comparison does not depend on a terminating zero.
  return std::string(static_cast<const char*>(asset.data()), asset.size());
}

class AssetTableTest : public ::testing::Test {
 protected:
  AssetTable table =
      AssetTable::open(quillon_test_assets_get_resource(), "/com/quillon/test").value();
};

TEST_F(AssetTableTest, ServesEmbeddedFilesWithTheirType) {
  const Asset script = table.lookup("/assets/app.js");
  EXPECT_EQ(script.path, "/assets/app.js");
  EXPECT_EQ(script.mime_type, "text/javascript");
  EXPECT_EQ(text_of(script), "console.log(\"app\");\n");

  // The query and the fragment are cut off before the lookup, and the returned path no longer
  // carries them.
  const Asset help = table.lookup("/help/help.en.md?lang=en#top");
  EXPECT_EQ(help.path, "/help/help.en.md");
  EXPECT_EQ(help.mime_type, "text/markdown");
}

TEST_F(AssetTableTest, EverythingElseAnswersIndex) {
  const char* paths[] = {
      "/",
      "",
      "/no/such/page",
      "/assets",  // a folder of the table, not a file
      "/../../../../etc/passwd",
      "/assets/../index.html",
      "/%2e%2e/%2e%2e/etc/passwd",
      "/%2E%2E%2Fetc%2Fpasswd",
      "/assets/%2e%2e/app.js",
      "/..%5c..%5cetc%5cpasswd",
      "/etc/passwd",
      "/%00index.html",
      "/%zz",
      "relative/path",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const Asset asset = table.lookup(path);
    // The answer names the index page itself, not the path that was asked for.
    EXPECT_EQ(asset.path, "/index.html");
    EXPECT_EQ(asset.mime_type, "text/html");
    EXPECT_EQ(text_of(asset), "<!doctype html><title>index</title>\n");
  }
}

TEST(AssetTableOpen, RequiresAnIndexPage) {
  auto missing = AssetTable::open(quillon_test_assets_get_resource(), "/com/quillon/elsewhere");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "error.assets");
  EXPECT_FALSE(AssetTable::open(nullptr, "/x").ok());
}

TEST(MimeTypes, ByExtension) {
  EXPECT_EQ(mime_type_for("/index.html"), "text/html");
  EXPECT_EQ(mime_type_for("/a/b.css"), "text/css");
  EXPECT_EQ(mime_type_for("/img/icon.png"), "image/png");
  EXPECT_EQ(mime_type_for("/x.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/noext"), "application/octet-stream");
}

}  // namespace
}  // namespace quillon::shell
