// Why a serial port did not open, and classify_open_error, which turns that into the error code
// the page shows ("error.serial.busy", "error.serial.missing", ...). Plain values, any thread.
#pragma once

#include <string>
#include <string_view>

#include "quillon/serial-driver/io_error.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

// Who reported the failure: the operating system (kind from errno), or the serial layer itself.
enum class OpenErrorSource { os, library };

// Kinds the serial layer reports on its own account.
enum class LibraryErrorKind { no_device, invalid_input, unknown };

struct OpenError {
  OpenErrorSource source = OpenErrorSource::os;
  IoErrorKind os_kind = IoErrorKind::other;                   // when source is os
  LibraryErrorKind library_kind = LibraryErrorKind::unknown;  // when source is library
  int os_code = 0;  // the errno behind it, 0 when the text is all there is
  std::string description;

  static OpenError from_errno(int errno_value, std::string_view context);
  static OpenError library(LibraryErrorKind kind, std::string description);
};

// Code by kind first, then by substring tests on the lower-cased description; the detail is the
// description as it came. `access_text` is the system's own lower-cased text for "access denied"
// (empty where the system has none), so that a busy port is recognised in any language.
Error classify_open_error(const OpenError& error, std::string_view access_text);

// This system's form: an error with an errno is classified by that number (errno 5 is an I/O
// error here, not "access denied"); one without falls back to the text rules above.
Error classify_open_error(const OpenError& error);

}  // namespace quillon::driver
