/*
 * Picks one flow control mode from the configuration and checks a path and its settings before an
 * open.
 */
#include "quillon/serial-driver/serial_config.hpp"

#include <string>

namespace quillon::driver {

FlowControl flow_control(const SerialConfig& config) {
  // Hardware flow control wins when both flags are set.
  if (config.rtscts) return FlowControl::hardware;
  if (config.xonxoff) return FlowControl::software;
  return FlowControl::none;
}

namespace {
bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}
}  // namespace

Status validate_open_request(std::string_view path, const SerialConfig& config) {
  const bool valid = config.baud_rate != 0 && config.data_bits >= 5 && config.data_bits <= 8 &&
                     (config.stop_bits == 1 || config.stop_bits == 2) && !is_blank(path);
  if (valid) return {};
  // Each failed check gives this same error, with the path rather than the rejected setting as its
  // text.
  return Error{"error.serial.config", std::string(path)};
}

}  // namespace quillon::driver
