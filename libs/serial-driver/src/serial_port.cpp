/*
 * Opens a tty for exclusive use and runs reads, writes and modem lines on it. open takes the lock,
 * sets the exclusive flag and applies the line settings in that order, then hands the descriptor
 * to a Port that the SerialPort and its clones share. The descriptor is non-blocking, so read and
 * write_all wait in poll with a time-out. The last handle to go clears the flag and closes the
 * descriptor.
 */
#include "quillon/serial-driver/serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "quillon/serial-driver/unique_fd.hpp"
#include "termios2.hpp"

namespace quillon::driver {

struct SerialPort::Port {
  UniqueFd fd;

  explicit Port(UniqueFd f) : fd(std::move(f)) {}
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;
  // Drop exclusivity so the next open is not refused by a flag we left on the tty.
  ~Port() { ::ioctl(fd.get(), TIOCNXCL); }
};

namespace {

int ioctl_retry(int fd, unsigned long request, void* arg = nullptr) {
  int r;
  do {
    r = ::ioctl(fd, request, arg);
  } while (r != 0 && errno == EINTR);
  return r;
}

}  // namespace

Result<std::unique_ptr<SerialPort>, OpenError> SerialPort::open(const std::string& path,
                                                                const SerialConfig& config) {
  const std::string context = "cannot open " + path;
  int raw;
  do {
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the tty from becoming
    // the controlling terminal of the process.
    raw = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) return OpenError::from_errno(errno, context);
  UniqueFd fd(raw);

  if (!::isatty(fd.get())) return OpenError::from_errno(ENOTTY, context);
  int r;
  do {
    // The lock comes before anything that changes the tty, so a refused open leaves the holder's
    // flag and settings alone.
    r = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  // A held lock reports EWOULDBLOCK, which would be sorted as would_block; as EBUSY it becomes
  // resource_busy and ends up as "error.serial.busy".
  if (r != 0) return OpenError::from_errno(errno == EWOULDBLOCK ? EBUSY : errno, context);
  if (ioctl_retry(fd.get(), TIOCEXCL) != 0) return OpenError::from_errno(errno, context);
  // The Port that would clear the exclusive flag does not exist yet, so a failure here has to
  // clear it by hand.
  if (int e = detail::apply_line_config(fd.get(), config); e != 0) {
    ::ioctl(fd.get(), TIOCNXCL);
    return OpenError::from_errno(e, context);
  }
  return std::make_unique<SerialPort>(std::make_shared<Port>(std::move(fd)));
}

SerialPort::SerialPort(std::shared_ptr<Port> port) : m_port(std::move(port)) {}

IoResult<std::size_t> SerialPort::read(std::span<std::uint8_t> buffer) {
  pollfd p{m_port->fd.get(), POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(read_timeout.count()));
  // A signal during the wait is returned as interrupted, not retried.
  if (ready < 0) return io_error_from_errno(errno);
  if (ready == 0) return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
  if (p.revents & POLLNVAL) return io_error_from_errno(EBADF);
  const ssize_t n = ::read(m_port->fd.get(), buffer.data(), buffer.size());
  if (n < 0) return io_error_from_errno(errno);
  return static_cast<std::size_t>(n);
}

IoStatus SerialPort::write_all(std::span<const std::uint8_t> bytes) {
  const int fd = m_port->fd.get();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return io_error_from_errno(errno);
    // Nothing was taken, so wait for room. The time-out starts anew at each wait and limits one
    // stall, not the whole call; when it expires, part of the bytes may already be written.
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(write_stall_timeout.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return io_error_from_errno(errno);
    if (ready == 0) return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
  }
  return {};
}

IoResult<std::unique_ptr<Device>> SerialPort::try_clone() {
  // The clone shares the open descriptor; a second open would be refused by the lock.
  return std::unique_ptr<Device>(std::make_unique<SerialPort>(m_port));
}

std::optional<bool> SerialPort::line(int bit) {
  int status = 0;
  if (ioctl_retry(m_port->fd.get(), TIOCMGET, &status) != 0) return std::nullopt;
  return (status & bit) != 0;
}

std::optional<bool> SerialPort::cts() { return line(TIOCM_CTS); }
std::optional<bool> SerialPort::dsr() { return line(TIOCM_DSR); }
std::optional<bool> SerialPort::ri() { return line(TIOCM_RI); }
std::optional<bool> SerialPort::dcd() { return line(TIOCM_CD); }

IoStatus SerialPort::set_line(int bit, bool on) {
  // TIOCMBIS and TIOCMBIC change just the bits in the mask, so DTR and RTS do not disturb each
  // other.
  if (ioctl_retry(m_port->fd.get(), on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return {};
  // A port without modem control (a pseudo-terminal) has no such line to drive.
  if (errno == ENOTTY || errno == EINVAL) return {};
  return io_error_from_errno(errno);
}

IoStatus SerialPort::set_dtr(bool on) { return set_line(TIOCM_DTR, on); }
IoStatus SerialPort::set_rts(bool on) { return set_line(TIOCM_RTS, on); }

IoStatus SerialPort::set_break(bool on) {
  if (ioctl_retry(m_port->fd.get(), on ? TIOCSBRK : TIOCCBRK) == 0) return {};
  return io_error_from_errno(errno);
}

std::optional<std::uint32_t> SerialPort::baud_rate() const {
  return detail::read_baud_rate(m_port->fd.get());
}

}  // namespace quillon::driver
