// Opens a serial port of this platform by the name the user gave; each platform's serial port
// defines it. Blocking; call from a pool thread.
#pragma once

#include <memory>
#include <string>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/open_error.hpp"
#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::driver {

Result<std::unique_ptr<Device>, OpenError> open_serial_port(const std::string& path,
                                                            const SerialConfig& config);

}  // namespace quillon::driver
