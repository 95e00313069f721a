// The modem-line records of the commands: the four input lines read together, and the output
// lines to change. Called with the connection lock held, so line changes never interleave with
// writes.
#pragma once

#include <optional>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

struct ModemStatus {
  std::optional<bool> cts;
  std::optional<bool> dsr;
  std::optional<bool> ri;
  std::optional<bool> dcd;

  bool operator==(const ModemStatus&) const = default;
};

// A missing field leaves that line as it is.
struct LineSettings {
  std::optional<bool> dtr;
  std::optional<bool> rts;
  std::optional<bool> brk;
};

// Reads CTS, DSR, RI, DCD in that order; all null without lines.
ModemStatus read_modem_status(SerialLines* lines);

// Applies DTR, RTS, then break; the first failure stops and is "error.serial.io" with its text.
Status apply_line_settings(SerialLines* lines, const LineSettings& settings);

// The outcome of driving DTR or RTS that failed with `errno_value`: a pseudo-terminal has no
// modem control and answers ENOTTY, which is no fault; anything else is reported.
IoStatus modem_control_status(int errno_value);

}  // namespace quillon::driver
