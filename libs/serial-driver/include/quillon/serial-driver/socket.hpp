// Socket: a move-only system socket with the few operations the network transports need, and the
// address helpers they share (host:port texts with IPv6 in brackets, resolved by the system).
//
// Reads block for at most the receive time-out; writes send every byte (MSG_NOSIGNAL, so a peer
// that left is an error, not a signal). EINTR is retried. One thread per operation at a time;
// reading and writing from two threads at once is fine.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillon/serial-driver/io_error.hpp"
#include "quillon/serial-driver/socket_system.hpp"

namespace quillon::driver {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
  std::uint16_t port() const;
  std::string text() const;  // "127.0.0.1:8080", "[::1]:8080"
  bool operator==(const SocketAddress& other) const;
};

// Splits "host:port" at the last ":" (brackets around an IPv6 host are removed); nullopt when
// there is no ":".
struct HostPort {
  std::string host;
  std::string port;
  bool operator==(const HostPort&) const = default;
};
std::optional<HostPort> split_host_port(std::string_view text);

std::string_view trim(std::string_view text);

// Whether port 0 (any free port) is acceptable: only for an address we bind to.
enum class PortUse { remote, local };

// The port of "host:port" as a number: decimal digits only, 1..65535 (0 too for a local binding).
// The resolver itself would wrap 99999 to 34463, so it never sees an unchecked port.
Result<std::uint16_t, std::string> parse_port(std::string_view text, PortUse use);

// The first address the system resolver gives for `text` (trimmed). The error text says why
// nothing was found: a bad port, or the resolver's own reason.
Result<SocketAddress, std::string> resolve(std::string_view text, int socket_type,
                                           PortUse use = PortUse::remote);

class Socket {
 public:
  Socket() = default;
  explicit Socket(SocketHandle fd) : m_fd(std::move(fd)) {}

  static IoResult<Socket> create(int family, int type);

  auto fd() const { return m_fd.get(); }
  bool valid() const { return m_fd.valid(); }

  IoStatus set_receive_timeout(std::chrono::milliseconds timeout);
  // A send that makes no progress for this long fails instead of blocking forever.
  IoStatus set_send_timeout(std::chrono::milliseconds timeout);
  IoStatus set_no_delay();
  IoStatus set_blocking(bool blocking);
  // Lets a listener bind again right after an earlier one on the same port closed, without
  // letting two live listeners share a port.
  IoStatus allow_quick_rebind();
  IoStatus bind(const SocketAddress& address);
  IoStatus listen(int backlog);
  // The next connection within `wait`; none in time is timed_out.
  IoResult<Socket> accept(std::chrono::milliseconds wait);
  // Connects within `timeout`; a time-out is ETIMEDOUT.
  IoStatus connect(const SocketAddress& address, std::chrono::milliseconds timeout);
  IoResult<SocketAddress> local_address() const;
  IoResult<SocketAddress> peer_address() const;

  // One receive call; a receive time-out is timed_out.
  IoResult<std::size_t> receive(std::span<std::uint8_t> buffer);
  IoResult<std::size_t> receive_from(std::span<std::uint8_t> buffer, SocketAddress& from);
  IoStatus send_all(std::span<const std::uint8_t> bytes);
  IoStatus send_to(std::span<const std::uint8_t> bytes, const SocketAddress& to);
  // Ends both directions, so a thread blocked in receive returns.
  void shutdown_both();

 private:
  SocketHandle m_fd;
};

}  // namespace quillon::driver
