// TcpClient: a TCP connection to a server as a Device. Connects within 3 s; reads wait at most
// 20 ms; a write that makes no progress for 1 s fails; no send coalescing. Clones share the one
// socket; it closes with the last handle. A server that closes the stream reads as 0 bytes (the
// device is gone).
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/socket.hpp"

namespace quillon::driver {

class TcpClient final : public Device {
 public:
  static constexpr std::chrono::milliseconds connect_timeout{3000};
  static constexpr std::chrono::milliseconds receive_timeout{20};
  // A server that takes nothing for this long fails the write, so it cannot hold the connection.
  static constexpr std::chrono::milliseconds send_stall_timeout{1000};

  // Fails with "error.net.open", detail "<address>: <system text>".
  static Result<std::unique_ptr<TcpClient>> open(std::string_view address);

  explicit TcpClient(std::shared_ptr<Socket> socket) : m_socket(std::move(socket)) {}

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  IoResult<std::unique_ptr<Device>> try_clone() override;

 private:
  std::shared_ptr<Socket> m_socket;
};

// The open failure of every network transport.
Error net_open_error(std::string_view address, std::string_view system_text);

}  // namespace quillon::driver
