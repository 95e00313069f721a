// I/O failures of devices, with the kind the session's reader acts on.
//
// A read that times out or would block is not a fault (the reader treats it as an idle tick); an
// interrupted one is retried. Every other kind ends a connection. Plain values, any thread.
#pragma once

#include <string>

#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

enum class IoErrorKind {
  not_found,
  permission_denied,
  resource_busy,
  invalid_input,
  timed_out,
  would_block,
  interrupted,
  cancelled,  // a pending write given up because the connection is closing
  other,
};

struct IoError {
  IoErrorKind kind = IoErrorKind::other;
  std::string text;

  bool operator==(const IoError&) const = default;
};

template <class T>
using IoResult = Result<T, IoError>;
using IoStatus = Result<void, IoError>;

IoErrorKind io_kind_from_errno(int errno_value);

// The kind of `errno_value` and its text "<strerror> (os error N)".
IoError io_error_from_errno(int errno_value);

}  // namespace quillon::driver
