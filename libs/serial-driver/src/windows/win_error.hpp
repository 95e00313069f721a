// Win32 error codes as the driver's I/O errors: the kind the session acts on, and the system's
// own message in the user's language followed by " (os error N)". Plain functions, any thread.
#pragma once

#include <string>

#include "quillon/serial-driver/io_error.hpp"

namespace quillon::driver {

// The system's message for `code` (UTF-8, no trailing line break), "(os error N)" appended.
std::string win32_error_text(unsigned long code);

IoErrorKind io_kind_from_win32(unsigned long code);
IoError io_error_from_win32(unsigned long code);

// The calling thread's last error (GetLastError) as an IoError.
IoError last_io_error();

// The system's own lower-cased words for "access denied" (code 5), without the code: what a
// port held by another program reports, in whatever language the system speaks.
std::string access_denied_text();

// UTF-8 to UTF-16 and back, for the wide Win32 calls.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace quillon::driver
