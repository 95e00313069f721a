/*
 * Implements the socket type on Winsock and turns Winsock failures into IoErrors. Socket::create
 * makes sure Winsock is started before it asks for a socket. Accept and connect poll with a limit
 * passed in by the caller, while the receives and send_all poll with the time-out option stored on
 * the socket itself. In both cases expiry comes back as timed_out, which a reader can take as an
 * idle tick and not as a broken connection.
 */
#include "quillon/serial-driver/socket.hpp"

#include <algorithm>
#include <climits>
#include <mutex>

#include "socket_platform.hpp"
#include "win_error.hpp"

namespace quillon::driver {

namespace {

IoError last_socket_error() { return io_error_from_win32(static_cast<DWORD>(::WSAGetLastError())); }

// For calls that return 0 on success. The error code is per thread and later Winsock calls can
// overwrite it, so it is read at once.
IoStatus check(int r) {
  if (r == 0) return {};
  return last_socket_error();
}

// Winsock takes lengths as int. A 3 GiB buffer is cut to 2147483647 bytes; send_all loops for the
// rest, and a receive merely fills less of the buffer.
int clamp_length(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

void prepare_sockets() {
  // Winsock is started once for the process and stays up until it ends.
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
  });
}

std::string resolver_failure_text(int code) {
  return win32_error_text(static_cast<unsigned long>(code));
}

IoResult<Socket> Socket::create(int family, int type) {
  prepare_sockets();
  const SOCKET s = ::WSASocketW(family, type, 0, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return last_socket_error();
  return Socket(SocketHandle(s));
}

IoStatus Socket::set_receive_timeout(std::chrono::milliseconds timeout) {
  // Winsock takes this option as a DWORD of milliseconds, not a timeval; 0 means no limit.
  // wait_ready reads the same value back before each receive.
  const DWORD ms = static_cast<DWORD>(timeout.count());
  return check(
      ::setsockopt(fd(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms));
}

IoStatus Socket::set_send_timeout(std::chrono::milliseconds timeout) {
  const DWORD ms = static_cast<DWORD>(timeout.count());
  return check(
      ::setsockopt(fd(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms));
}

IoStatus Socket::set_no_delay() {
  const BOOL on = TRUE;
  return check(
      ::setsockopt(fd(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on));
}

IoStatus Socket::set_blocking(bool blocking) {
  u_long non_blocking = blocking ? 0 : 1;
  return check(::ioctlsocket(fd(), FIONBIO, &non_blocking));
}

IoStatus Socket::allow_quick_rebind() {
  // Windows lets a closed listener's port be bound again anyway; SO_REUSEADDR there would let a
  // second live listener take the port, so the exclusive use is asked for instead.
  const BOOL on = TRUE;
  return check(::setsockopt(fd(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                            reinterpret_cast<const char*>(&on), sizeof on));
}

IoStatus Socket::bind(const SocketAddress& address) {
  return check(::bind(fd(), address.get(), address.length));
}

IoStatus Socket::listen(int backlog) { return check(::listen(fd(), backlog)); }

IoResult<Socket> Socket::accept(std::chrono::milliseconds wait) {
  WSAPOLLFD p{fd(), POLLRDNORM, 0};
  const int ready = ::WSAPoll(&p, 1, static_cast<int>(wait.count()));
  if (ready < 0) return last_socket_error();
  if (ready == 0) return io_error_from_win32(WSAETIMEDOUT);
  const SOCKET accepted = ::accept(fd(), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return last_socket_error();
  return Socket(SocketHandle(accepted));
}

// Connects with a time limit by going non-blocking for the duration: the connect starts, the poll
// waits for writability, and SO_ERROR tells how it ended. Blocking mode comes back only after
// success.
IoStatus Socket::connect(const SocketAddress& address, std::chrono::milliseconds timeout) {
  if (IoStatus s = set_blocking(false); !s) return s;
  if (::connect(fd(), address.get(), address.length) != 0) {
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return last_socket_error();
    WSAPOLLFD p{fd(), POLLWRNORM, 0};
    const int ready = ::WSAPoll(&p, 1, static_cast<int>(timeout.count()));
    if (ready < 0) return last_socket_error();
    if (ready == 0) return io_error_from_win32(WSAETIMEDOUT);
    // A positive poll result can also mean failure, so the outcome of the attempt is fetched from
    // the socket; 0 means connected.
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(fd(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
      return last_socket_error();
    }
    if (error != 0) return io_error_from_win32(static_cast<DWORD>(error));
  }
  return set_blocking(true);
}

IoResult<SocketAddress> Socket::local_address() const {
  SocketAddress a;
  a.length = sizeof a.storage;
  if (::getsockname(fd(), reinterpret_cast<sockaddr*>(&a.storage), &a.length) != 0) {
    return last_socket_error();
  }
  return a;
}

IoResult<SocketAddress> Socket::peer_address() const {
  SocketAddress a;
  a.length = sizeof a.storage;
  if (::getpeername(fd(), reinterpret_cast<sockaddr*>(&a.storage), &a.length) != 0) {
    return last_socket_error();
  }
  return a;
}

namespace {

// Waits until the socket can take `events` within its own time-out for that direction (none set:
// no wait). The time-out options alone are not enough: some Winsock implementations accept them
// and still block for good, and a reader that never returns would hold up every close.
IoStatus wait_ready(SOCKET s, SHORT events, int option) {
  DWORD ms = 0;
  int length = sizeof ms;
  // A failed query is treated like no time-out, which leaves it to the receive or send that
  // follows to report a bad socket.
  if (::getsockopt(s, SOL_SOCKET, option, reinterpret_cast<char*>(&ms), &length) != 0 || ms == 0) {
    return {};
  }
  WSAPOLLFD p{s, events, 0};
  // WSAPoll takes a signed int and waits without end on a negative value, so a DWORD above
  // 2147483647 must not be cast unclamped.
  const int ready = ::WSAPoll(&p, 1, static_cast<int>(std::min<DWORD>(ms, INT_MAX)));
  if (ready < 0) return last_socket_error();
  if (ready == 0) return IoError{IoErrorKind::timed_out, win32_error_text(WSAETIMEDOUT)};
  return {};
}

IoError receive_error() {
  const int e = ::WSAGetLastError();
  // SO_RCVTIMEO expiry: for the reader that is the idle tick.
  if (e == WSAETIMEDOUT || e == WSAEWOULDBLOCK) {
    return IoError{IoErrorKind::timed_out, win32_error_text(static_cast<DWORD>(e))};
  }
  // A datagram bounced by the peer's closed port is no reason to stop listening.
  if (e == WSAECONNRESET) return IoError{IoErrorKind::interrupted, win32_error_text(e)};
  return io_error_from_win32(static_cast<DWORD>(e));
}
}  // namespace

IoResult<std::size_t> Socket::receive(std::span<std::uint8_t> buffer) {
  if (IoStatus ready = wait_ready(fd(), POLLRDNORM, SO_RCVTIMEO); !ready) return ready.error();
  const int n =
      ::recv(fd(), reinterpret_cast<char*>(buffer.data()), clamp_length(buffer.size()), 0);
  // Zero is passed on as success: on a stream it means the peer closed its side in good order.
  if (n >= 0) return static_cast<std::size_t>(n);
  // Checked before receive_error, which would turn this code into interrupted and keep a reader
  // going on a dead stream; here it gets the kind other.
  const int e = ::WSAGetLastError();
  // A stream reset by the peer has ended, as on other systems.
  if (e == WSAECONNRESET) return io_error_from_win32(static_cast<DWORD>(e));
  return receive_error();
}

IoResult<std::size_t> Socket::receive_from(std::span<std::uint8_t> buffer, SocketAddress& from) {
  if (IoStatus ready = wait_ready(fd(), POLLRDNORM, SO_RCVTIMEO); !ready) return ready.error();
  // Set again on every call, since the previous one left the length of that sender's address in
  // it.
  from.length = sizeof from.storage;
  const int n =
      ::recvfrom(fd(), reinterpret_cast<char*>(buffer.data()), clamp_length(buffer.size()), 0,
                 reinterpret_cast<sockaddr*>(&from.storage), &from.length);
  if (n >= 0) return static_cast<std::size_t>(n);
  return receive_error();
}

// Sends everything or fails; after a failure some bytes may already be gone, and how many is not
// reported. The send time-out applies to each round, so a slow peer that keeps taking data can
// stretch the whole call beyond it.
IoStatus Socket::send_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (IoStatus ready = wait_ready(fd(), POLLWRNORM, SO_SNDTIMEO); !ready) return ready;
    const int n =
        ::send(fd(), reinterpret_cast<const char*>(bytes.data()), clamp_length(bytes.size()), 0);
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && ::WSAGetLastError() == WSAETIMEDOUT) {
      return IoError{IoErrorKind::timed_out, win32_error_text(WSAETIMEDOUT)};
    }
    // A send that takes nothing without an error is reported as a reset connection, which keeps
    // the loop from spinning.
    return n < 0 ? last_socket_error() : io_error_from_win32(WSAECONNRESET);
  }
  return {};
}

IoStatus Socket::send_to(std::span<const std::uint8_t> bytes, const SocketAddress& to) {
  const int n = ::sendto(fd(), reinterpret_cast<const char*>(bytes.data()),
                         clamp_length(bytes.size()), 0, to.get(), to.length);
  if (n >= 0) return {};
  return last_socket_error();
}

void Socket::shutdown_both() { ::shutdown(fd(), SD_BOTH); }

}  // namespace quillon::driver
