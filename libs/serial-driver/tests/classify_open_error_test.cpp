/*
 * Pins which error code classify_open_error gives a failed open, and that the description passes
 * through unchanged as the detail. The inputs are made in three ways: os() sets a kind and a text
 * by hand, OpenError::from_errno starts from an errno value, and OpenError::library stands for
 * failures reported by a library. The first table mixes all three, the second goes through errno
 * values alone, and the last test fixes the full wording that from_errno builds.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_error.hpp"

namespace quillon::driver {
namespace {

// `access_text` is a localised "access denied" wording, given in lower case. It is matched against
// the description regardless of case, so "Zugriff verweigert" is recognised although its number,
// 9999, is not the 5 of the English example.
struct Case {
  const char* name;
  OpenError error;
  const char* access_text;
  const char* code;
};

// Sets no errno value, so classification has only the kind and the text to go by. That matters for
// "Invalid argument (os error 22)": as text with kind `other` it is a plain I/O error, while
// from_errno(EINVAL) means refused settings.
OpenError os(IoErrorKind kind, const char* text) {
  OpenError e;
  e.source = OpenErrorSource::os;
  e.os_kind = kind;
  e.description = text;
  return e;
}

TEST(ClassifyOpenError, MapsKindsAndTextsToCodes) {
  // Numbers inside a text must match whole: "(os error 50)" begins like "(os error 5" but is not
  // an access error. Library errors go through the text rules too, so "(os error 87)" gives the
  // configuration code even with kind `unknown`.
  const Case cases[] = {
      // Texts as another platform writes them: harmless here, kept so the rules stay whole.
      {"access denied text", os(IoErrorKind::other, "Access is denied. (os error 5)"), "",
       "error.serial.access"},
      {"localised access text", os(IoErrorKind::other, "Zugriff verweigert (os error 9999)"),
       "zugriff verweigert", "error.serial.access"},
      {"code 50 is not code 5",
       os(IoErrorKind::other, "The request is not supported. (os error 50)"), "",
       "error.serial.io"},
      {"parameter refused", os(IoErrorKind::other, "The parameter is incorrect. (os error 87)"), "",
       "error.serial.config"},
      {"file not found text",
       os(IoErrorKind::other, "The system cannot find the file specified. (os error 2)"), "",
       "error.serial.missing"},
      // What this system reports.
      {"permission",
       os(IoErrorKind::permission_denied,
          "cannot open /dev/ttyUSB0: Permission denied (os error 13)"),
       "", "error.serial.permission"},
      {"busy kind",
       os(IoErrorKind::resource_busy,
          "cannot open /dev/ttyUSB0: Device or resource busy (os error 16)"),
       "", "error.serial.busy"},
      {"busy text", os(IoErrorKind::other, "Device or resource busy"), "", "error.serial.busy"},
      {"invalid argument is not missing", os(IoErrorKind::other, "Invalid argument (os error 22)"),
       "", "error.serial.io"},
      {"other os failure",
       os(IoErrorKind::other,
          "cannot open /dev/ttyS0: Inappropriate ioctl for device (os error 25)"),
       "", "error.serial.io"},
      {"no device", OpenError::from_errno(ENOENT, "cannot open /dev/ttyUSB9"), "",
       "error.serial.missing"},
      {"no such device", OpenError::from_errno(ENODEV, "cannot open /dev/ttyUSB9"), "",
       "error.serial.missing"},
      {"baud refused", OpenError::from_errno(EINVAL, "cannot open /dev/ttyUSB0"), "",
       "error.serial.config"},
      {"held lock", OpenError::from_errno(EBUSY, "cannot open /dev/pts/3"), "",
       "error.serial.busy"},
      {"library busy text", OpenError::library(LibraryErrorKind::unknown, "Resource busy"), "",
       "error.serial.busy"},
      {"library invalid input", OpenError::library(LibraryErrorKind::invalid_input, "bad settings"),
       "", "error.serial.config"},
      {"library unknown", OpenError::library(LibraryErrorKind::unknown, "something odd"), "",
       "error.serial.io"},
      {"library os error 87", OpenError::library(LibraryErrorKind::unknown, "x (os error 87)"), "",
       "error.serial.config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Error e = classify_open_error(c.error, c.access_text);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.detail, c.error.description);  // as it came, not lower-cased
  }
}

// What open() and the line set-up report on this system, by errno: an I/O error (a UART that
// is not there, a stale pseudo-terminal) is a plain failure, not "busy or access denied".
TEST(ClassifyOpenError, ThisSystemClassifiesByErrno) {
  struct Row {
    int errno_value;
    const char* code;
  };
  // Three different values count as a missing port: ENOENT, ENODEV and ENXIO. EAGAIN is not
  // treated as busy; only EBUSY is.
  const Row rows[] = {
      {EACCES, "error.serial.permission"}, {EPERM, "error.serial.permission"},
      {EBUSY, "error.serial.busy"},        {ENOENT, "error.serial.missing"},
      {ENODEV, "error.serial.missing"},    {ENXIO, "error.serial.missing"},
      {EINVAL, "error.serial.config"},     {EIO, "error.serial.io"},
      {ENOTTY, "error.serial.io"},         {ENOMEM, "error.serial.io"},
      {EAGAIN, "error.serial.io"},         {ELOOP, "error.serial.io"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.errno_value);
    const OpenError e = OpenError::from_errno(r.errno_value, "cannot open /dev/ttyS4");
    // The access text is left out here, so the errno value has to be enough for the code.
    EXPECT_EQ(classify_open_error(e), (Error{r.code, e.description}));
  }
  // Texts without a number still go by the text rules.
  EXPECT_EQ(
      classify_open_error(OpenError::library(LibraryErrorKind::unknown, "Resource busy")).code,
      "error.serial.busy");
}

TEST(ClassifyOpenError, DetailCarriesTheSystemText) {
  // from_errno appends the system's message and the number to the given context. EBUSY is 16 on
  // Linux, hence the "(os error 16)" at the end.
  const Error e = classify_open_error(OpenError::from_errno(EBUSY, "cannot open /dev/pts/3"));
  EXPECT_EQ(e, (Error{"error.serial.busy",
                      "cannot open /dev/pts/3: Device or resource busy (os error 16)"}));
}

}  // namespace
}  // namespace quillon::driver
