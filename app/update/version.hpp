// Release versions as the feed writes them ("1.7.0", "v1.7.0-beta.2") and their order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::app::update {

struct Version {
  unsigned long major = 0;
  unsigned long minor = 0;
  unsigned long patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers; empty for a release
};

// Nothing for a text that is not major.minor.patch with an optional "v", pre-release and build.
std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive as a is older than, as new as or newer than b (build data ignored,
// a pre-release older than its release).
int compare(const Version& a, const Version& b);

}  // namespace quillon::app::update
