// TcpServer: a listening TCP socket as a Device. Clients may come and go while it is open: what
// any of them sends arrives in one stream, a write goes to all of them.
//
// Threads: one "tcp-accept" (polls the listening socket every 20 ms) and one "tcp-client" per
// connected client, feeding an unbounded receive queue; the Device's read takes from the queue,
// waiting at most 20 ms. All handles share one server; when the last is dropped the server shuts
// every client down and joins every thread it started.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/socket.hpp"

namespace quillon::driver {

class TcpServer final : public Device {
 public:
  static constexpr std::chrono::milliseconds receive_timeout{20};
  static constexpr std::chrono::milliseconds accept_interval{20};
  static constexpr int backlog = 128;
  static constexpr std::size_t client_read_size = 4096;
  // A client that takes nothing for this long is dropped, so it cannot stall the others.
  static constexpr std::chrono::milliseconds send_stall_timeout{1000};

  // Fails with "error.net.open", detail "<address>: <system text>".
  static Result<std::unique_ptr<TcpServer>> open(std::string_view address);

  struct Shared;
  explicit TcpServer(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  // To every client in accept order; a client whose write fails is dropped. With no client:
  // "no TCP client connected".
  IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  IoResult<std::unique_ptr<Device>> try_clone() override;

  SocketAddress local_address() const;

 private:
  std::shared_ptr<Shared> m_shared;
};

}  // namespace quillon::driver
