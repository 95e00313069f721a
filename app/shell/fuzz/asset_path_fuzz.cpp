// libFuzzer target for the asset scheme's path handling: any URI path answers either index.html
// or an asset that the embedded table really holds under a clean name (no dot segment, no
// backslash, no NUL), and the same path always answers the same asset.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gio/gio.h>

#include "shell/asset_table.hpp"

extern "C" GResource* quillon_test_assets_get_resource(void);

namespace {

void check(bool condition, unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "asset-path-fuzz: check failed at line %u\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quillon::shell::AssetTable table =
      quillon::shell::AssetTable::open(quillon_test_assets_get_resource(), "/com/quillon/test")
          .value();
  const std::string path(reinterpret_cast<const char*>(data), size);
  const quillon::shell::Asset asset = table.lookup(path);
  check(asset.bytes != nullptr);
  check(!asset.path.empty() && asset.path.front() == '/');
  check(asset.path.find("/.") == std::string::npos);
  check(asset.path.find('\\') == std::string::npos);
  check(asset.path.find('\0') == std::string::npos);
  GBytes* held = g_resource_lookup_data(quillon_test_assets_get_resource(),
                                        ("/com/quillon/test" + asset.path).c_str(),
                                        G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  check(held != nullptr);
  if (held != nullptr) g_bytes_unref(held);
  check(table.lookup(path).path == asset.path);
  return 0;
}
