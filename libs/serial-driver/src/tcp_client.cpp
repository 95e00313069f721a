/*
 * Connects to a TCP peer and presents the connection as a Device. open resolves the address,
 * connects within a time limit, then sets the time-outs and no-delay; a failure at any step is
 * reported through net_open_error, and the Socket closes itself on the way out.
 */
#include "quillon/serial-driver/tcp_client.hpp"

#include <fmt/format.h>

namespace quillon::driver {

Error net_open_error(std::string_view address, std::string_view system_text) {
  if (system_text.empty()) return Error{"error.net.open", std::string(address)};
  return Error{"error.net.open", fmt::format("{}: {}", address, system_text)};
}

Result<std::unique_ptr<TcpClient>> TcpClient::open(std::string_view address_text) {
  const std::string_view address = trim(address_text);
  Result<SocketAddress, std::string> peer = resolve(address, SOCK_STREAM);
  if (!peer) return net_open_error(address, peer.error());
  IoResult<Socket> socket = Socket::create(peer.value().family(), SOCK_STREAM);
  if (!socket) return net_open_error(address, socket.error().text);
  Socket& s = socket.value();
  if (IoStatus c = s.connect(peer.value(), connect_timeout); !c) {
    return net_open_error(address, c.error().text);
  }
  // connect has put the socket back in blocking mode, which these time-outs need in order to have
  // an effect.
  if (IoStatus t = s.set_receive_timeout(receive_timeout); !t) {
    return net_open_error(address, t.error().text);
  }
  if (IoStatus t = s.set_send_timeout(send_stall_timeout); !t) {
    return net_open_error(address, t.error().text);
  }
  if (IoStatus d = s.set_no_delay(); !d) return net_open_error(address, d.error().text);
  return std::make_unique<TcpClient>(std::make_shared<Socket>(std::move(s)));
}

IoResult<std::size_t> TcpClient::read(std::span<std::uint8_t> buffer) {
  return m_socket->receive(buffer);
}

IoStatus TcpClient::write_all(std::span<const std::uint8_t> bytes) {
  return m_socket->send_all(bytes);
}

IoResult<std::unique_ptr<Device>> TcpClient::try_clone() {
  // Both handles share one Socket, so the connection closes with the last of them.
  return std::unique_ptr<Device>(std::make_unique<TcpClient>(m_socket));
}

}  // namespace quillon::driver
