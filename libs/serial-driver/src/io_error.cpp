/*
 * Sorts Linux errno values into the few IoErrorKind cases that callers branch on, and pairs a kind
 * with the system text in an IoError.
 */
#include "quillon/serial-driver/io_error.hpp"

#include <cerrno>

namespace quillon::driver {

IoErrorKind io_kind_from_errno(int errno_value) {
  switch (errno_value) {
    // All three mean that nothing is there to open: no node, or a node with no device behind it.
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return IoErrorKind::not_found;
    case EACCES:
    case EPERM:
      return IoErrorKind::permission_denied;
    case EBUSY:
      return IoErrorKind::resource_busy;
    case EINVAL:
      return IoErrorKind::invalid_input;
    case ETIMEDOUT:
      return IoErrorKind::timed_out;
    case EAGAIN:
      return IoErrorKind::would_block;
    case EINTR:
      return IoErrorKind::interrupted;
    default:
      return IoErrorKind::other;
  }
}

IoError io_error_from_errno(int errno_value) {
  return IoError{io_kind_from_errno(errno_value), os_error_text(errno_value)};
}

}  // namespace quillon::driver
