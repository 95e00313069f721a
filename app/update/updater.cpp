/*
 * Works from one stored configuration in two steps: a check that compares the manifest's version
 * with the running one, and a download that is handed the resulting offer. Neither step changes
 * the Updater, so the offer carries what passes between them: its version names the file, its url
 * is fetched and its signature is verified. Errors are returned as values, and once the file has
 * been created, each failing return of the download removes it again.
 */
#include "update/updater.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "update/minisign.hpp"
#include "update/version.hpp"

namespace quillon::app::update {

namespace fs = std::filesystem;

namespace {

Error update_error(std::string detail) { return Error{"error.update", std::move(detail)}; }

Error manifest_error(const FetchError& error, const std::string& url) {
  if (error.kind == FetchFailure::transport) {
    return update_error(fmt::format("error sending request for url ({}): {}", url, error.text));
  }
  return update_error(
      fmt::format("Could not fetch a valid release JSON from the remote: {}", error.text));
}

// A file descriptor closed on every path out.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }
  // Closes early so that the caller sees the result, since some file systems report a failed write
  // only at close. The descriptor is forgotten first, so the destructor cannot close the same
  // number again after another open has reused it.
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// write() may take only part of the bytes, so the span shrinks by what went in until it is empty;
// an interrupted call is repeated. A return of 0 counts as failure, which keeps the loop from
// spinning without progress.
bool write_all(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// Our own name for the file, so nothing from the feed decides where it lands.
fs::path download_path(const fs::path& folder, const std::string& version) {
  // Version "1.7.0+a/b" gives "quillon-1.7.0_a_b.download"; with '/' replaced, the name stays a
  // single path component.
  std::string safe;
  for (const char c : version) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '-';
    safe += plain ? c : '_';
  }
  return folder / fmt::format("quillon-{}.download", safe);
}

}  // namespace

UpdaterConfig default_updater_config(std::string feed_url, std::string public_key,
                                     std::string current_version, fs::path download_dir) {
  UpdaterConfig config;
  config.feed_url = std::move(feed_url);
  config.public_key = std::move(public_key);
  config.current_version = std::move(current_version);
  config.download_dir = std::move(download_dir);
  // The manifest is capped at 1 MiB and 60 seconds in total, the package at 512 MiB; the package's
  // total timeout stays at the FetchOptions default.
  config.manifest_fetch.max_bytes = 1 << 20;
  config.manifest_fetch.total_timeout = std::chrono::seconds(60);
  config.download_fetch.max_bytes = std::uint64_t{512} << 20;
  return config;
}

Updater::Updater(UpdaterConfig config) : m_config(std::move(config)) {}

bool Updater::configured() const {
  return !m_config.public_key.empty() && parse_public_key(m_config.public_key).ok();
}

Result<std::optional<ReleaseOffer>> Updater::check() const {
  const auto current = parse_version(m_config.current_version);
  if (!current) return update_error("the program's own version is not valid");
  const auto body = fetch_text(m_config.feed_url, m_config.manifest_fetch);
  if (body.error) return manifest_error(*body.error, m_config.feed_url);
  auto offer = parse_manifest(body.text, m_config.platform);
  if (!offer) return offer.error();
  const auto offered = parse_version(offer.value().version);
  // An equal or older version is a success with an empty optional, not an error.
  if (compare(*offered, *current) <= 0) return std::optional<ReleaseOffer>{};
  return std::optional<ReleaseOffer>(std::move(offer).value());
}

Result<fs::path> Updater::download(const ReleaseOffer& offer,
                                   const DownloadListener& listener) const {
  // Everything about the signature is checked before a byte is fetched.
  const auto key = parse_public_key(m_config.public_key);
  if (!key) return key.error();
  const auto signature = parse_signature(offer.signature);
  if (!signature) return signature.error();

  std::error_code ec;
  fs::create_directories(m_config.download_dir, ec);
  const fs::path path = download_path(m_config.download_dir, offer.version);
  // Errors here and from creating the folder are left to open(): O_EXCL requires that nothing
  // exists at the path, so a leftover that could not be removed, or a missing folder, fails there
  // with its errno.
  fs::remove(path, ec);
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    return update_error(fmt::format("download interrupted: cannot create {}: {} (os error {})",
                                    path.string(), std::strerror(errno), errno));
  }
  bool write_failed = false;
  FetchSink sink;
  sink.started = [&listener](std::optional<std::uint64_t> length) {
    listener({.kind = DownloadEvent::Kind::started, .content_length = length, .chunk_length = 0});
  };
  sink.chunk = [&](std::span<const char> piece) {
    if (!write_all(fd.get(), piece)) {
      write_failed = true;
      return false;
    }
    listener({.kind = DownloadEvent::Kind::progress,
              .content_length = {},
              .chunk_length = piece.size()});
    return true;
  };
  const auto failure = fetch(offer.url, m_config.download_fetch, sink);
  const bool closed = fd.close();
  auto discard = [&path](Error error) -> Result<fs::path> {
    std::error_code ignored;
    fs::remove(path, ignored);
    return error;
  };
  // Tested before the transfer's own failure, so when both are set the text names the disk write
  // as the cause.
  if (write_failed || !closed) {
    return discard(update_error("download interrupted: cannot write the downloaded file"));
  }
  if (failure) return discard(update_error(fmt::format("download interrupted: {}", failure->text)));
  // Finished means that the transfer has ended; verification follows and can still return an
  // error.
  listener({.kind = DownloadEvent::Kind::finished, .content_length = {}, .chunk_length = 0});
  if (auto verified = verify_file(key.value(), signature.value(), path); !verified) {
    return discard(verified.error());
  }
  return path;
}

}  // namespace quillon::app::update
