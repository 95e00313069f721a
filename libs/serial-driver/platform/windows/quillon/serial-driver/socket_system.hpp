// The system headers and the owned handle type behind Socket on this platform: a Winsock SOCKET,
// closed with closesocket.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <utility>

namespace quillon::driver {

class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(SOCKET s) : m_socket(s) {}
  SocketHandle(SocketHandle&& other) noexcept
      : m_socket(std::exchange(other.m_socket, INVALID_SOCKET)) {}
  SocketHandle& operator=(SocketHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_socket, INVALID_SOCKET));
    return *this;
  }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  ~SocketHandle() { reset(); }

  SOCKET get() const { return m_socket; }
  bool valid() const { return m_socket != INVALID_SOCKET; }
  void reset(SOCKET s = INVALID_SOCKET) noexcept {
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
    m_socket = s;
  }

 private:
  SOCKET m_socket = INVALID_SOCKET;
};

}  // namespace quillon::driver
