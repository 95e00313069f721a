#include "quillon/serial-driver/udp_endpoint.hpp"

#include <mutex>
#include <optional>

#include "quillon/serial-driver/tcp_client.hpp"

namespace quillon::driver {

// State common to an endpoint and its clones. peer_mutex guards peer, which one handle may replace
// while another sends; peer_fixed is set only in open(), before any endpoint exists, and so is
// read without the lock.
struct UdpEndpoint::Shared {
  Socket socket;
  std::mutex peer_mutex;
  std::optional<SocketAddress> peer;
  bool peer_fixed = false;
};

namespace {
// "8081" binds every interface on that port, in the peer's family: an IPv4 socket can never
// send to an IPv6 peer. Anything else is an address of its own.
std::string bind_text(std::string_view local, const std::optional<SocketAddress>& peer) {
  const bool bare_port = !local.empty() && local.find(':') == std::string_view::npos &&
                         local.find_first_not_of("0123456789") == std::string_view::npos;
  if (!bare_port) return std::string(local);
  const bool ipv6 = peer && peer->family() == AF_INET6;
  return (ipv6 ? "[::]:" : "0.0.0.0:") + std::string(local);
}
}  // namespace

Result<std::unique_ptr<UdpEndpoint>> UdpEndpoint::open(std::string_view endpoint) {
  const auto arrow = endpoint.find('>');
  const std::string_view local = trim(endpoint.substr(0, arrow));
  auto shared = std::make_shared<Shared>();

  if (arrow != std::string_view::npos) {
    const std::string_view peer_text = trim(endpoint.substr(arrow + 1));
    Result<SocketAddress, std::string> peer = resolve(peer_text, SOCK_DGRAM, PortUse::remote);
    if (!peer) return net_open_error(peer_text, peer.error());
    shared->peer = peer.value();
    shared->peer_fixed = true;
  }

  const std::string bind_address = bind_text(local, shared->peer);
  Result<SocketAddress, std::string> address = resolve(bind_address, SOCK_DGRAM, PortUse::local);
  if (!address) return net_open_error(bind_address, address.error());
  IoResult<Socket> socket = Socket::create(address.value().family(), SOCK_DGRAM);
  if (!socket) return net_open_error(bind_address, socket.error().text);
  shared->socket = std::move(socket).value();
  if (IoStatus b = shared->socket.bind(address.value()); !b) {
    return net_open_error(bind_address, b.error().text);
  }
  if (IoStatus t = shared->socket.set_receive_timeout(receive_timeout); !t) {
    return net_open_error(bind_address, t.error().text);
  }
  return std::make_unique<UdpEndpoint>(std::move(shared));
}

IoResult<std::size_t> UdpEndpoint::read(std::span<std::uint8_t> buffer) {
  SocketAddress from;
  IoResult<std::size_t> n = m_shared->socket.receive_from(buffer, from);
  if (n && !m_shared->peer_fixed) {
    // An empty datagram gets here too, so it can set the peer although read() then reports
    // would_block.
    std::lock_guard lock(m_shared->peer_mutex);
    m_shared->peer = from;
  }
  // An empty datagram is not the end of anything (a count of 0 would end the connection).
  if (n && n.value() == 0) return IoError{IoErrorKind::would_block, "empty datagram"};
  return n;
}

IoStatus UdpEndpoint::write_all(std::span<const std::uint8_t> bytes) {
  std::optional<SocketAddress> peer;
  {
    // The peer is copied under the lock and used after it, so a slow send does not hold up a
    // reader that is storing a new sender.
    std::lock_guard lock(m_shared->peer_mutex);
    peer = m_shared->peer;
  }
  if (!peer) return IoError{IoErrorKind::other, "no UDP peer yet"};
  return m_shared->socket.send_to(bytes, *peer);
}

IoResult<std::unique_ptr<Device>> UdpEndpoint::try_clone() {
  return std::unique_ptr<Device>(std::make_unique<UdpEndpoint>(m_shared));
}

SocketAddress UdpEndpoint::local_address() const {
  IoResult<SocketAddress> a = m_shared->socket.local_address();
  return a ? a.value() : SocketAddress{};
}

}  // namespace quillon::driver
