/*
 * Turns a failed open into an OpenError and then into the dotted code the page receives. The two
 * factories record where the failure came from, and from_errno moves two kinds of OS error to the
 * library side. classify_open_error then tests the lowered description and the recorded kinds in a
 * fixed order, where the first match decides, and passes the original description on as the
 * detail.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "quillon/serial-driver/open_error.hpp"

namespace quillon::driver {

OpenError OpenError::from_errno(int errno_value, std::string_view context) {
  OpenError e;
  e.source = OpenErrorSource::os;
  e.os_kind = io_kind_from_errno(errno_value);
  e.os_code = errno_value;
  e.description = fmt::format("{}: {}", context, os_error_text(errno_value));
  // A missing node is the library's "no device" in the classification, as on other platforms.
  if (e.os_kind == IoErrorKind::not_found) {
    e.source = OpenErrorSource::library;
    e.library_kind = LibraryErrorKind::no_device;
  } else if (e.os_kind == IoErrorKind::invalid_input) {
    // The OS branch of classify_open_error has no test for invalid_input, so without this move
    // such an error would not be recognised by its kind as error.serial.config.
    e.source = OpenErrorSource::library;
    e.library_kind = LibraryErrorKind::invalid_input;
  }
  return e;
}

OpenError OpenError::library(LibraryErrorKind kind, std::string description) {
  OpenError e;
  e.source = OpenErrorSource::library;
  e.library_kind = kind;
  e.description = std::move(description);
  return e;
}

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// "os error 2" alone would also match codes 20..29 (EINVAL is 22 here), so the parenthesis
// stays, as it does for code 5.
constexpr std::string_view missing_code = "os error 2)";

}  // namespace

Error classify_open_error(const OpenError& error, std::string_view access_text) {
  const std::string text = lower(error.description);
  auto make = [&](const char* code) { return Error{code, error.description}; };

  // Tested before the split by source, so an access text wins over the recorded kind. An empty
  // access_text has to be skipped because it is found in every string. The text is already lowered
  // but access_text is compared as given, so it must arrive in lower case.
  if (contains(text, "os error 5)") || (!access_text.empty() && contains(text, access_text))) {
    return make("error.serial.access");
  }
  if (error.source == OpenErrorSource::os) {
    if (error.os_kind == IoErrorKind::permission_denied) return make("error.serial.permission");
    if (error.os_kind == IoErrorKind::resource_busy || contains(text, "resource busy")) {
      return make("error.serial.busy");
    }
    if (contains(text, missing_code)) return make("error.serial.missing");
    if (contains(text, "os error 87")) return make("error.serial.config");
    return make("error.serial.io");
  }
  if (contains(text, "resource busy")) return make("error.serial.busy");
  // A not_found error from from_errno arrives here as no_device, because its source was changed to
  // library.
  if (error.library_kind == LibraryErrorKind::no_device || contains(text, missing_code)) {
    return make("error.serial.missing");
  }
  if (error.library_kind == LibraryErrorKind::invalid_input) return make("error.serial.config");
  if (contains(text, "os error 87")) return make("error.serial.config");
  return make("error.serial.io");
}

}  // namespace quillon::driver
