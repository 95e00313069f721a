// Loopback sockets for network tests: a listener and plain client/datagram sockets on 127.0.0.1
// with ephemeral ports, receive calls bounded by a generous safety limit, and a thread count
// that tells whether a transport joined everything it started.
#pragma once

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillon/serial-driver/socket.hpp"

namespace quillon::test {

inline driver::SocketAddress loopback(std::uint16_t port = 0) {
  auto a =
      driver::resolve("127.0.0.1:" + std::to_string(port), SOCK_STREAM, driver::PortUse::local);
  if (!a) throw std::runtime_error("cannot resolve 127.0.0.1");
  return a.value();
}

inline driver::Socket bound_socket(int type, std::uint16_t port = 0) {
  auto s = driver::Socket::create(AF_INET, type);
  if (!s || !s.value().bind(loopback(port))) throw std::runtime_error("cannot bind");
  // A safety limit only: receives in tests wait for data that is on its way.
  (void)s.value().set_receive_timeout(std::chrono::seconds(10));
  return std::move(s).value();
}

inline driver::Socket listening_socket() {
  driver::Socket s = bound_socket(SOCK_STREAM);
  if (::listen(s.fd(), 16) != 0) throw std::runtime_error("cannot listen");
  return s;
}

inline std::uint16_t port_of(const driver::Socket& s) { return s.local_address().value().port(); }

inline driver::Socket connected_to(std::uint16_t port) {
  auto s = driver::Socket::create(AF_INET, SOCK_STREAM);
  if (!s || !s.value().connect(loopback(port), std::chrono::seconds(3))) {
    throw std::runtime_error("cannot connect");
  }
  (void)s.value().set_receive_timeout(std::chrono::seconds(10));
  return std::move(s).value();
}

// Receives exactly `count` bytes (several calls if need be).
inline std::string receive_text(driver::Socket& s, std::size_t count) {
  std::string out;
  std::vector<std::uint8_t> buffer(count);
  while (out.size() < count) {
    auto n = s.receive(std::span(buffer).first(count - out.size()));
    if (!n || n.value() == 0) break;
    out.append(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
  }
  return out;
}

inline std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::size_t thread_count() {
  std::size_t n = 0;
  DIR* dir = ::opendir("/proc/self/task");
  while (dirent* e = ::readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
  ::closedir(dir);
  return n;
}

}  // namespace quillon::test
