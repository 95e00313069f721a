// The release manifest ("latest.json") the feed serves, and the offer it makes this platform.
#pragma once

#include <string>
#include <string_view>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app::update {

inline constexpr std::string_view kPlatform = "linux-x86_64";

struct ReleaseOffer {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;        // where the package is downloaded
  std::string signature;  // minisign signature of that file
};

// The offer for `platform`, or an error whose text says "release JSON" (invalid JSON, missing
// fields, no entry for the platform, a download address that is not http(s)).
Result<ReleaseOffer> parse_manifest(std::string_view body, std::string_view platform);

}  // namespace quillon::app::update
