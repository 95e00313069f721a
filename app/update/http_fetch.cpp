/*
 * Performs a blocking GET with libcurl and follows redirects itself, so that the origin can be
 * compared before the next request is sent. Each hop gets a new handle and a new `Transfer`. While
 * libcurl runs, the header callback records the status and announces the final response, and the
 * body callback enforces the size limit and feeds the sink. Afterwards `fetch` turns the recorded
 * flags, the curl code and the status into an error, another hop or success.
 */
#include "update/http_fetch.hpp"

#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

namespace quillon::app::update {

namespace {

struct EasyDelete {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlDelete {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
// Strings handed out by the URL API belong to the caller and must go back through `curl_free`, not
// `delete`.
struct CurlText {
  void operator()(char* text) const { curl_free(text); }
};
using Easy = std::unique_ptr<CURL, EasyDelete>;
using Url = std::unique_ptr<CURLU, UrlDelete>;
using Text = std::unique_ptr<char, CurlText>;

// Fetches may start on several threads at once, so the global set-up is guarded to run a single
// time before any handle is made.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return {};
  Text owned(text);
  return owned.get();
}

// Scheme, host and port of an address, the part a redirect may not change.
std::optional<std::string> origin_of(const std::string& address) {
  Url url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  return url_part(url.get(), CURLUPART_SCHEME) + "://" + url_part(url.get(), CURLUPART_HOST) + ":" +
         url_part(url.get(), CURLUPART_PORT);
}

// State of one hop, shared with the callbacks through a raw pointer. It owns neither the sink nor
// the handle, and must stay in place until the transfer ends.
struct Transfer {
  const FetchSink* sink = nullptr;
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  long status = 0;
  bool final_response = false;  // a 2xx whose body goes to the sink
  bool started = false;
  bool too_large = false;
  bool aborted = false;
  CURL* handle = nullptr;
};

// Called for each header line, including the blank one that ends a block. An interim 1xx answer
// brings a block of its own, so the status is read again at every "HTTP/" line and only a blank
// line under a 2xx status marks the final response.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &t.status);
  } else if ((line == "\r\n" || line == "\n") && t.status >= 200 && t.status < 300) {
    t.final_response = true;
    // Stays negative when the server announces no length; the limit is then left to `on_body`.
    curl_off_t length = -1;
    curl_easy_getinfo(t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0 && static_cast<std::uint64_t>(length) > t.max_bytes) {
      t.too_large = true;
      // Returning less than was offered makes libcurl stop, here before any of the body is
      // delivered.
      return 0;
    }
    t.started = true;
    if (t.sink->started) {
      t.sink->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
    }
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Reported as consumed, because a short count would fail the transfer before the redirect or
  // status is looked at.
  if (!t.final_response) return length;  // the body of a redirect or an error page
  // Counted before delivery, so the piece that crosses the limit never reaches the sink. A body of
  // exactly `max_bytes` passes.
  t.received += length;
  if (t.received > t.max_bytes) {
    t.too_large = true;
    return 0;
  }
  if (t.sink->chunk && !t.sink->chunk({data, length})) {
    t.aborted = true;
    return 0;
  }
  return length;
}

void set_options(CURL* handle, const FetchOptions& options, Transfer& transfer) {
  const char* protocols = options.allow_http ? "http,https" : "https";
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, after the host check
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.ca_file.c_str());
  // Keeps libcurl from using signals for time-outs, which do not work well with several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(options.stall_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(options.total_timeout.count()));
  // Lets libcurl refuse an announced size early; the count in `on_body` covers bodies without a
  // length.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Quillon updater");
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
}

}  // namespace

std::optional<FetchError> fetch(const std::string& url, const FetchOptions& options,
                                const FetchSink& sink) {
  global_init();
  const auto origin = origin_of(url);
  if (!origin) return FetchError{FetchFailure::transport, fmt::format("invalid address {}", url)};
  std::string current = url;
  for (int hop = 0;; ++hop) {
    Easy handle(curl_easy_init());
    if (!handle) return FetchError{FetchFailure::transport, "cannot start a transfer"};
    Transfer transfer{.sink = &sink, .max_bytes = options.max_bytes, .handle = handle.get()};
    set_options(handle.get(), options, transfer);
    curl_easy_setopt(handle.get(), CURLOPT_URL, current.c_str());
    const CURLcode code = curl_easy_perform(handle.get());
    // The flags come before the general code check, since a transfer stopped by a callback also
    // ends in a curl error and would be reported as a transport failure.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      return FetchError{FetchFailure::too_large,
                        fmt::format("body larger than {} bytes", options.max_bytes)};
    }
    if (transfer.aborted) return FetchError{FetchFailure::aborted, "stopped by the receiver"};
    if (code != CURLE_OK) return FetchError{FetchFailure::transport, curl_easy_strerror(code)};
    if (transfer.status >= 300 && transfer.status < 400) {
      char* location = nullptr;
      // libcurl resolves a relative Location to a full address. The text belongs to the handle, so
      // it is copied before the handle is freed at the end of this pass.
      curl_easy_getinfo(handle.get(), CURLINFO_REDIRECT_URL, &location);
      if (location == nullptr) {
        return FetchError{FetchFailure::status, fmt::format("HTTP {}", transfer.status)};
      }
      const std::string next = location;
      // An address that cannot be parsed has no origin and is refused here as well.
      if (origin_of(next) != origin) {
        return FetchError{FetchFailure::redirect,
                          fmt::format("redirect to another host refused ({})", next)};
      }
      // With a limit of 5, the fifth redirect is followed and the sixth refused, so at most six
      // requests are made.
      if (hop + 1 > options.max_redirects) {
        return FetchError{FetchFailure::redirect, "too many redirects"};
      }
      current = next;
      continue;
    }
    if (transfer.status < 200 || transfer.status >= 300) {
      return FetchError{FetchFailure::status, fmt::format("HTTP {}", transfer.status)};
    }
    if (!transfer.started && sink.started) sink.started(transfer.received);
    return std::nullopt;
  }
}

// On failure `text` may hold the part that arrived before the error, so look at `error` first.
TextOrError fetch_text(const std::string& url, const FetchOptions& options) {
  TextOrError out;
  FetchSink sink;
  sink.chunk = [&out](std::span<const char> piece) {
    out.text.append(piece.data(), piece.size());
    return true;
  };
  out.error = fetch(url, options, sink);
  return out;
}

}  // namespace quillon::app::update
