#include "quillon/serial-driver/socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "socket_platform.hpp"

namespace quillon::driver {

void prepare_sockets() {}

std::string resolver_failure_text(int code) {
  return code == EAI_SYSTEM ? os_error_text(errno) : std::string(::gai_strerror(code));
}

IoResult<Socket> Socket::create(int family, int type) {
  const int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return io_error_from_errno(errno);
  return Socket(UniqueFd(fd));
}

namespace {
IoStatus check(int r) {
  if (r == 0) return {};
  return io_error_from_errno(errno);
}
}  // namespace

namespace {
// 1500 ms becomes 1 s and 500000 microseconds. For both socket options a zero time means no
// time-out at all.
timeval to_timeval(std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
  return tv;
}
}  // namespace

IoStatus Socket::set_receive_timeout(std::chrono::milliseconds timeout) {
  const timeval tv = to_timeval(timeout);
  return check(::setsockopt(fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv));
}

IoStatus Socket::set_send_timeout(std::chrono::milliseconds timeout) {
  const timeval tv = to_timeval(timeout);
  return check(::setsockopt(fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv));
}

IoStatus Socket::set_no_delay() {
  const int on = 1;
  return check(::setsockopt(fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
}

IoStatus Socket::set_blocking(bool blocking) {
  const int flags = ::fcntl(fd(), F_GETFL);
  if (flags < 0) return io_error_from_errno(errno);
  return check(::fcntl(fd(), F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK));
}

IoStatus Socket::allow_quick_rebind() {
  const int on = 1;
  return check(::setsockopt(fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
}

IoStatus Socket::bind(const SocketAddress& address) {
  return check(::bind(fd(), address.get(), address.length));
}

IoStatus Socket::listen(int backlog) { return check(::listen(fd(), backlog)); }

IoResult<Socket> Socket::accept(std::chrono::milliseconds wait) {
  pollfd p{fd(), POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
  if (ready < 0) return io_error_from_errno(errno);
  if (ready == 0) return io_error_from_errno(ETIMEDOUT);
  const int accepted = ::accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (accepted < 0) return io_error_from_errno(errno);
  return Socket(UniqueFd(accepted));
}

// Bounds the wait by connecting in non-blocking mode and polling. Blocking mode comes back on
// success; after a failure the socket may still be non-blocking, and TcpClient::open drops it.
IoStatus Socket::connect(const SocketAddress& address, std::chrono::milliseconds timeout) {
  if (IoStatus s = set_blocking(false); !s) return s;
  if (::connect(fd(), address.get(), address.length) != 0) {
    // After EINTR the connection attempt goes on in the background, so it is awaited like
    // EINPROGRESS and not started again.
    if (errno != EINPROGRESS && errno != EINTR) return io_error_from_errno(errno);
    pollfd p{fd(), POLLOUT, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // The time left is worked out anew on each pass so that signals cannot stretch the wait, and
      // held at 0 or more because poll takes a negative time as endless.
      const int ready = ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return io_error_from_errno(errno);
      if (ready == 0) return io_error_from_errno(ETIMEDOUT);
      break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Writable means that the attempt has ended, not that it succeeded; SO_ERROR holds the result.
    if (::getsockopt(fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      return io_error_from_errno(errno);
    }
    if (error != 0) return io_error_from_errno(error);
  }
  return set_blocking(true);
}

IoResult<SocketAddress> Socket::local_address() const {
  SocketAddress a;
  a.length = sizeof a.storage;
  if (::getsockname(fd(), reinterpret_cast<sockaddr*>(&a.storage), &a.length) != 0) {
    return io_error_from_errno(errno);
  }
  return a;
}

IoResult<SocketAddress> Socket::peer_address() const {
  SocketAddress a;
  a.length = sizeof a.storage;
  if (::getpeername(fd(), reinterpret_cast<sockaddr*>(&a.storage), &a.length) != 0) {
    return io_error_from_errno(errno);
  }
  return a;
}

namespace {
IoError receive_error(int e) {
  // SO_RCVTIMEO expiry reports EAGAIN: for the reader that is the idle tick.
  if (e == EAGAIN) return IoError{IoErrorKind::timed_out, os_error_text(e)};
  return io_error_from_errno(e);
}
}  // namespace

IoResult<std::size_t> Socket::receive(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::recv(fd(), buffer.data(), buffer.size(), 0);
    // On a stream, 0 bytes means the peer closed its side; it is returned as success and the
    // caller has to test for it.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return receive_error(errno);
  }
}

IoResult<std::size_t> Socket::receive_from(std::span<std::uint8_t> buffer, SocketAddress& from) {
  for (;;) {
    // recvfrom overwrites the length with the size of the sender's address, so it is set back to
    // the full size before each try.
    from.length = sizeof from.storage;
    const ssize_t n = ::recvfrom(fd(), buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from.storage), &from.length);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return receive_error(errno);
  }
}

IoStatus Socket::send_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE, which
    // would end the process by default.
    const ssize_t n = ::send(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // With a send time-out, EAGAIN means the peer took nothing for that long.
    if (n < 0 && errno == EAGAIN) return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
    // A return of 0 sets no errno, so EPIPE stands in for it.
    return io_error_from_errno(n < 0 ? errno : EPIPE);
  }
  return {};
}

IoStatus Socket::send_to(std::span<const std::uint8_t> bytes, const SocketAddress& to) {
  for (;;) {
    const ssize_t n = ::sendto(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL, to.get(), to.length);
    if (n >= 0) return {};
    if (errno != EINTR) return io_error_from_errno(errno);
  }
}

// Wakes a thread blocked in receive while the descriptor stays open, so its number cannot be
// reused under that thread.
void Socket::shutdown_both() { ::shutdown(fd(), SHUT_RDWR); }

}  // namespace quillon::driver
