// HTTPS GET with libcurl for the updater: certificate checks on, connect and stall time-outs, a
// size limit, and redirects followed only within the same scheme, host and port.
//
// Blocking; call it on a pool thread. Each call owns its own handle, so calls may run at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quillon::app::update {

struct FetchOptions {
  std::chrono::seconds connect_timeout{15};
  // A transfer slower than 1 byte/s for this long is dropped.
  std::chrono::seconds stall_timeout{30};
  // Whole request including the body; zero means no limit (large downloads rely on the stall).
  std::chrono::seconds total_timeout{0};
  std::uint64_t max_bytes = 1 << 20;
  int max_redirects = 5;
  // Plain http only where the test harness serves the feed from loopback.
  bool allow_http = false;
  // Certificate authorities to trust instead of the system's (tests with their own CA).
  std::string ca_file;
};

enum class FetchFailure { transport, status, redirect, too_large, aborted };

struct FetchError {
  FetchFailure kind = FetchFailure::transport;
  std::string text;  // e.g. "Couldn't connect to server", "HTTP 404"
};

struct FetchSink {
  // Once the final response's headers are in; the length is what the server announced.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Each piece of the body; answering false stops the transfer (FetchFailure::aborted).
  std::function<bool(std::span<const char> chunk)> chunk;
};

// Nothing on success (a 2xx answer whose whole body reached the sink).
std::optional<FetchError> fetch(const std::string& url, const FetchOptions& options,
                                const FetchSink& sink);

// The body as text, for the manifest.
struct TextOrError {
  std::string text;
  std::optional<FetchError> error;
};
TextOrError fetch_text(const std::string& url, const FetchOptions& options);

}  // namespace quillon::app::update
