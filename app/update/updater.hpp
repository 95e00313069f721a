// The core's updater: asks the feed for the release manifest, decides whether its version is
// newer than ours, and downloads the offered package with progress, keeping it only when its
// minisign signature verifies against the build's public key.
//
// Blocking calls for pool threads. Failure texts are what the page maps to its messages: a bad
// manifest says "release JSON", a bad file "signature", a broken transfer "download interrupted".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "quillon/serial-driver/result.hpp"
#include "update/http_fetch.hpp"
#include "update/manifest.hpp"

namespace quillon::app::update {

struct UpdaterConfig {
  std::string feed_url;
  std::string public_key;  // empty: the build cannot update itself
  std::string platform{kPlatform};
  std::string current_version;
  FetchOptions manifest_fetch;
  FetchOptions download_fetch;
  std::filesystem::path download_dir;
};

UpdaterConfig default_updater_config(std::string feed_url, std::string public_key,
                                     std::string current_version,
                                     std::filesystem::path download_dir);

struct DownloadEvent {
  enum class Kind { started, progress, finished } kind = Kind::started;
  std::optional<std::uint64_t> content_length;  // started
  std::uint64_t chunk_length = 0;               // progress
};
using DownloadListener = std::function<void(const DownloadEvent&)>;

class Updater {
 public:
  explicit Updater(UpdaterConfig config);

  // True when the build carries a public key that parses.
  bool configured() const;

  // The offer when the feed names a newer version for our platform, nothing when it does not.
  Result<std::optional<ReleaseOffer>> check() const;

  // Downloads the offer's file into the download folder and verifies it. A file that fails, in
  // transfer or verification, is deleted; the returned path is a verified file.
  Result<std::filesystem::path> download(const ReleaseOffer& offer,
                                         const DownloadListener& listener) const;

 private:
  UpdaterConfig m_config;
};

}  // namespace quillon::app::update
