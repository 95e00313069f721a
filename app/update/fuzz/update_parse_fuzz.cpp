// libFuzzer target for what the updater reads from outside: the manifest, signature files, keys
// and version texts. Each input is tried as all four; none may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/version.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon::app::update;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_manifest(text, kPlatform);
  (void)parse_signature(text);
  (void)parse_public_key(text);
  if (const auto version = parse_version(text)) (void)compare(*version, *version);
  return 0;
}
