#include "serial_open.hpp"
#include "quillon/serial-driver/serial_port.hpp"

namespace quillon::driver {

Result<std::unique_ptr<Device>, OpenError> open_serial_port(const std::string& path,
                                                            const SerialConfig& config) {
  auto port = SerialPort::open(path, config);
  if (!port) return port.error();
  return std::unique_ptr<Device>(std::move(port).value());
}

}  // namespace quillon::driver
