// Opens the transport a device path names: the text before the first ":" picks it ("TCP-C",
// "TCP-S", "UDP", "BLE"); any other path is a serial port, opened as given. Failures come back as
// the error object the page shows. Blocking (up to a connect time-out); call from a pool thread.
#pragma once

#include <memory>
#include <string_view>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"
#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::driver {

Result<std::unique_ptr<Device>> open_device(std::string_view path, const SerialConfig& config);

}  // namespace quillon::driver
