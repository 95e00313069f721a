/*
 * Checks how Win32 and Winsock error codes become portable error kinds, readable text and finally
 * the error codes of a failed open. The later cases build on the earlier steps: a code is turned
 * into a kind and a text, both go into an OpenError, and classify_open_error chooses the result.
 * The UTF-8 conversions are checked on their own.
 */
#include "win_error.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_error.hpp"

namespace quillon::driver {
namespace {

TEST(Win32Errors, KindsTheSessionActsOn) {
  // An aborted operation maps to `other`, not to `cancelled`, so code that cancels I/O on purpose
  // cannot tell it by this kind.
  const struct {
    unsigned long code;
    IoErrorKind kind;
  } rows[] = {
      {ERROR_FILE_NOT_FOUND, IoErrorKind::not_found},
      {ERROR_PATH_NOT_FOUND, IoErrorKind::not_found},
      {ERROR_ACCESS_DENIED, IoErrorKind::permission_denied},
      {ERROR_SHARING_VIOLATION, IoErrorKind::resource_busy},
      {ERROR_INVALID_PARAMETER, IoErrorKind::invalid_input},
      {ERROR_SEM_TIMEOUT, IoErrorKind::timed_out},
      {WSAETIMEDOUT, IoErrorKind::timed_out},
      {WSAEWOULDBLOCK, IoErrorKind::would_block},
      {WSAEINTR, IoErrorKind::interrupted},
      {ERROR_GEN_FAILURE, IoErrorKind::other},
      {ERROR_OPERATION_ABORTED, IoErrorKind::other},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(io_kind_from_win32(r.code), r.kind);
  }
}

TEST(Win32Errors, TextIsTheSystemMessageWithItsCode) {
  const std::string text = win32_error_text(ERROR_FILE_NOT_FOUND);
  EXPECT_GT(text.size(), std::string(" (os error 2)").size());
  // The suffix " (os error 2)" is 13 characters long, counting its leading space.
  EXPECT_EQ(text.substr(text.size() - 13), " (os error 2)");
  EXPECT_EQ(text.find('\n'), std::string::npos);  // the system's trailing line break is gone
}

TEST(Win32Errors, AccessTextIsTheSystemsOwnWords) {
  const std::string access = access_denied_text();
  ASSERT_FALSE(access.empty());
  EXPECT_EQ(access.find("(os error"), std::string::npos);
  // The system message depends on the language of Windows, so the expected text is derived from it
  // instead of written out: the code suffix is cut off and the rest put in lower case. The cast to
  // unsigned char matters because tolower is undefined for negative values, which bytes of UTF-8
  // can be.
  EXPECT_EQ(access, [] {
    std::string t = win32_error_text(ERROR_ACCESS_DENIED);
    t.erase(t.find(" (os error"));
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  }());
}

// What a failed CreateFile or SetCommState reports, classified as the page will show it.
TEST(Win32Errors, OpenFailuresOfThisSystem) {
  const struct {
    unsigned long code;
    const char* expected;
  } rows[] = {
      {ERROR_ACCESS_DENIED, "error.serial.access"},  // held by another program
      {ERROR_FILE_NOT_FOUND, "error.serial.missing"},
      {ERROR_INVALID_PARAMETER, "error.serial.config"},  // a baud rate the driver refuses
      {ERROR_SHARING_VIOLATION, "error.serial.busy"},
      {ERROR_GEN_FAILURE, "error.serial.io"},
      {ERROR_BAD_NETPATH, "error.serial.io"},  // 53: not to be read as code 5
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    OpenError e;
    e.source = OpenErrorSource::os;
    e.os_kind = io_kind_from_win32(r.code);
    e.os_code = static_cast<int>(r.code);
    e.description = "cannot open COM7: " + win32_error_text(r.code);
    const Error classified = classify_open_error(e);
    EXPECT_EQ(classified.code, r.expected);
    // The description must come through unchanged, so the system's message and code stay visible
    // to the user.
    EXPECT_EQ(classified.detail, e.description);
  }
}

TEST(Win32Errors, Utf8RoundTrip) {
  // Mixes characters of one, two and three UTF-8 bytes, so a conversion through the ANSI code page
  // or byte by byte would be likely to show.
  const std::string text = "串口 COM3 é";
  EXPECT_EQ(narrow(widen(text)), text);
  EXPECT_EQ(widen("COM3"), L"COM3");
}

}  // namespace
}  // namespace quillon::driver
