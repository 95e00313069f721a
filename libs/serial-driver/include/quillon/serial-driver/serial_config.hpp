// SerialConfig: the line settings that accompany every open, and their validation.
//
// Network and Bluetooth opens carry the same record and are validated the same way; they ignore
// its values. Plain values, any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

enum class Parity { none, odd, even };
enum class FlowControl { none, software, hardware };

struct SerialConfig {
  std::uint32_t baud_rate = 115200;
  std::uint8_t data_bits = 8;
  std::uint8_t stop_bits = 1;
  Parity parity = Parity::none;
  bool rtscts = false;
  bool xonxoff = false;

  bool operator==(const SerialConfig&) const = default;
};

// Hardware flow control wins over software when both are asked for.
FlowControl flow_control(const SerialConfig& config);

// Refuses a zero baud rate, data bits outside 5..8, stop bits other than 1 or 2, and a path that
// is blank: "error.serial.config" with the path as detail.
Status validate_open_request(std::string_view path, const SerialConfig& config);

}  // namespace quillon::driver
