#include "quillon/serial-driver/open_device.hpp"

#include <string>

#include "quillon/serial-driver/ble.hpp"
#include "quillon/serial-driver/port_obstacle.hpp"
#include "quillon/serial-driver/tcp_client.hpp"
#include "quillon/serial-driver/tcp_server.hpp"
#include "quillon/serial-driver/udp_endpoint.hpp"
#include "serial_open.hpp"

namespace quillon::driver {

Result<std::unique_ptr<Device>> open_device(std::string_view path, const SerialConfig& config) {
  const auto colon = path.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? "" : path.substr(0, colon);
  const std::string_view rest = colon == std::string_view::npos ? "" : path.substr(colon + 1);
  auto as_device = [](auto opened) -> Result<std::unique_ptr<Device>> {
    if (!opened) return opened.error();
    return std::unique_ptr<Device>(std::move(opened).value());
  };
  if (prefix == "TCP-C") return as_device(TcpClient::open(rest));
  if (prefix == "TCP-S") return as_device(TcpServer::open(rest));
  if (prefix == "UDP") return as_device(UdpEndpoint::open(rest));
  if (prefix == "BLE") return open_ble(rest);
  auto port = open_serial_port(std::string(path), config);
  if (!port) {
    Error error = classify_open_error(port.error());
    explain_open_failure(error, std::string(path));
    return error;
  }
  return std::move(port).value();
}

}  // namespace quillon::driver
