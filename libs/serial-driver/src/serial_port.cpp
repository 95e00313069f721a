#include "quillon/serial-driver/serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "quillon/serial-driver/modem_lines.hpp"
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

// Without an eventfd (out of descriptors) writes are still bounded by the stall limit.
SerialPort::SerialPort(std::shared_ptr<Port> port)
    : m_port(std::move(port)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void SerialPort::interrupt_writes() {
  if (!m_wake.valid()) return;
  const std::uint64_t one = 1;
  (void)!::write(m_wake.get(), &one, sizeof one);
}

IoResult<std::size_t> SerialPort::read(std::span<std::uint8_t> buffer) {
  return read_when_ready(buffer, -1, static_cast<int>(read_timeout.count()));
}

IoResult<std::size_t> SerialPort::read_or_wait(std::span<std::uint8_t> buffer, int wake_fd) {
  // Without a way to be woken the wait stays bounded, so a stop is still seen.
  return read_when_ready(buffer, wake_fd,
                         wake_fd < 0 ? static_cast<int>(read_timeout.count()) : -1);
}

IoResult<std::size_t> SerialPort::read_when_ready(std::span<std::uint8_t> buffer, int wake_fd,
                                                  int timeout_ms) {
  pollfd p[2] = {{m_port->fd.get(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  const int ready = ::poll(p, wake_fd < 0 ? 1 : 2, timeout_ms);
  if (ready < 0) return io_error_from_errno(errno);
  if (p[0].revents & POLLNVAL) return io_error_from_errno(EBADF);
  if (ready == 0 || p[0].revents == 0)
    return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
  const ssize_t n = ::read(m_port->fd.get(), buffer.data(), buffer.size());
  if (n < 0) return io_error_from_errno(errno);
  return static_cast<std::size_t>(n);
}

IoStatus SerialPort::write_all(std::span<const std::uint8_t> bytes) {
  using Clock = std::chrono::steady_clock;
  const int fd = m_port->fd.get();
  // The limit counts from the last byte the device took, not from the start of the write.
  Clock::time_point stalled_since = Clock::now();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      stalled_since = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return io_error_from_errno(errno);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        stalled_since + write_stall_timeout - Clock::now());
    if (left.count() <= 0) {
      return IoError{IoErrorKind::timed_out, fmt::format("device accepted no data for {} s",
                                                         write_stall_timeout.count() / 1000)};
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {m_wake.get(), POLLIN, 0}};
    const int ready = ::poll(p, m_wake.valid() ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return io_error_from_errno(errno);
    if (ready > 0 && (p[1].revents & POLLIN)) {
      return IoError{IoErrorKind::cancelled, "write cancelled: the connection is closing"};
    }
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
  if (ioctl_retry(m_port->fd.get(), on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return {};
  return modem_control_status(errno);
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
