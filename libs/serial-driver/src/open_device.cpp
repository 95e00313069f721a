#include "quillon/serial-driver/open_device.hpp"

#include <string>

#include "quillon/serial-driver/serial_port.hpp"

namespace quillon::driver {

Result<std::unique_ptr<Device>> open_device(std::string_view path, const SerialConfig& config) {
  const std::string_view prefix = path.substr(0, path.find(':'));
  if (prefix == "BLE" && path.find(':') != std::string_view::npos) {
    return Error{"error.ble.open", "Bluetooth LE is not available in this build"};
  }
  auto port = SerialPort::open(std::string(path), config);
  if (!port) return classify_open_error(port.error());
  return std::unique_ptr<Device>(std::move(port).value());
}

}  // namespace quillon::driver
