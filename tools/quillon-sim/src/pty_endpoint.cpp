/*
 * Creates a pseudo-terminal pair and moves bytes through its master side. open() puts both
 * descriptors and the slave path into one shared Ends, and try_clone() builds another endpoint on
 * that same Ends, so the descriptors stay open until the last endpoint is gone. The master is
 * non-blocking, so read() and write_all() do their waiting in poll().
 */
#include "pty_endpoint.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace quillon::sim {

using driver::IoError;
using driver::IoErrorKind;

Result<std::unique_ptr<PtyEndpoint>> PtyEndpoint::open() {
  int master = -1;
  int slave = -1;
  char name[128] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    return Error{"pty", "cannot create a pseudo-terminal: " + os_error_text(errno)};
  }
  auto ends = std::make_shared<Ends>();
  ends->master.reset(master);
  ends->slave.reset(slave);
  ends->slave_path = name;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // Raw until the program opens it, so nothing is echoed back or translated meanwhile.
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  return std::make_unique<PtyEndpoint>(std::move(ends));
}

driver::IoResult<std::size_t> PtyEndpoint::read(std::span<std::uint8_t> buffer) {
  pollfd p{m_ends->master.get(), POLLIN, 0};
  // The 20 ms limit lets a reading loop check its stop flag between calls. Expiry is reported as
  // timed_out and not as zero bytes, which echo_loop() takes as the end.
  const int ready = ::poll(&p, 1, 20);
  if (ready < 0) return driver::io_error_from_errno(errno);
  if (ready == 0) return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
  const ssize_t n = ::read(m_ends->master.get(), buffer.data(), buffer.size());
  if (n < 0) return driver::io_error_from_errno(errno);
  return static_cast<std::size_t>(n);
}

driver::IoStatus PtyEndpoint::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_ends->master.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return driver::io_error_from_errno(errno);
    // The buffer is full, so wait for room and retry the remainder. The 100 ms limit applies to
    // each wait, not to the whole call.
    pollfd p{m_ends->master.get(), POLLOUT, 0};
    if (::poll(&p, 1, 100) == 0) return IoError{IoErrorKind::timed_out, "nobody is reading"};
  }
  return {};
}

driver::IoResult<std::unique_ptr<driver::Device>> PtyEndpoint::try_clone() {
  return std::unique_ptr<driver::Device>(std::make_unique<PtyEndpoint>(m_ends));
}

}  // namespace quillon::sim
