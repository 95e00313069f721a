// UdpEndpoint: a bound UDP socket as a Device. A read receives one datagram (waiting at most
// 20 ms; an empty datagram reads as an idle tick); a write sends one datagram to the peer: the one
// the path fixed, else the sender of the latest datagram ("no UDP peer yet" before the first).
// Clones share the socket and the peer.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/socket.hpp"

namespace quillon::driver {

class UdpEndpoint final : public Device {
 public:
  static constexpr std::chrono::milliseconds receive_timeout{20};

  // `endpoint` is "local[>host:port]": a bare 16-bit number binds 0.0.0.0 on that port. Fails with
  // "error.net.open", detail "<address>: <system text>".
  static Result<std::unique_ptr<UdpEndpoint>> open(std::string_view endpoint);

  struct Shared;
  explicit UdpEndpoint(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  IoResult<std::unique_ptr<Device>> try_clone() override;

  SocketAddress local_address() const;

 private:
  std::shared_ptr<Shared> m_shared;
};

}  // namespace quillon::driver
