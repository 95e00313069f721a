#include <cerrno>

#include "quillon/serial-driver/open_error.hpp"

namespace quillon::driver {

Error classify_open_error(const OpenError& error) {
  // Linux has no separate "access denied" message: a port held elsewhere reports EBUSY, a
  // missing permission EACCES, and both are told apart by number.
  if (error.os_code == 0) return classify_open_error(error, "");
  auto make = [&](const char* code) { return Error{code, error.description}; };
  switch (error.os_code) {
    case EACCES:
    case EPERM:
      return make("error.serial.permission");
    case EBUSY:
      return make("error.serial.busy");
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return make("error.serial.missing");
    case EINVAL:  // a line setting the driver refuses
      return make("error.serial.config");
    default:
      return make("error.serial.io");
  }
}

}  // namespace quillon::driver
