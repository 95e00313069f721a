#include "quillon/serial-driver/modem_lines.hpp"

#include <cerrno>

namespace quillon::driver {

ModemStatus read_modem_status(SerialLines* lines) {
  if (lines == nullptr) return {};
  ModemStatus status;
  status.cts = lines->cts();
  status.dsr = lines->dsr();
  status.ri = lines->ri();
  status.dcd = lines->dcd();
  return status;
}

IoStatus modem_control_status(int errno_value) {
  if (errno_value == ENOTTY) return {};
  return io_error_from_errno(errno_value);
}

Status apply_line_settings(SerialLines* lines, const LineSettings& settings) {
  if (lines == nullptr) return {};
  auto fail = [](const IoError& e) { return Error{"error.serial.io", e.text}; };
  // An unset field leaves its line as it is. The first failure ends the call, so lines set before
  // it stay changed.
  if (settings.dtr) {
    if (IoStatus s = lines->set_dtr(*settings.dtr); !s) return fail(s.error());
  }
  if (settings.rts) {
    if (IoStatus s = lines->set_rts(*settings.rts); !s) return fail(s.error());
  }
  if (settings.brk) {
    if (IoStatus s = lines->set_break(*settings.brk); !s) return fail(s.error());
  }
  return {};
}

}  // namespace quillon::driver
