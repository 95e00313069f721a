/*
 * Puts an open serial descriptor into raw mode with the requested framing, flow control and speed,
 * and reads the output speed back. Both public functions first fetch the kernel's current
 * termios2, so bits that are not named here keep their values. Failures travel as errno values,
 * and an ioctl cut short by a signal is repeated.
 */
#include "termios2.hpp"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace quillon::driver::detail {

namespace {
int get(int fd, termios2& tio) {
  while (::ioctl(fd, TCGETS2, &tio) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Anything but 5, 6 or 7 gives CS8, so the range has to be checked before this point.
tcflag_t size_flag(std::uint8_t data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}
}  // namespace

int apply_line_config(int fd, const SerialConfig& config) {
  termios2 tio{};
  if (int e = get(fd, tio); e != 0) return e;

  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IGNPAR);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE and CBAUD are multi-bit fields: without clearing them first, the OR below would mix old
  // and new values.
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= size_flag(config.data_bits) | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  if (config.stop_bits == 2) tio.c_cflag |= CSTOPB;
  if (config.parity != Parity::none) {
    tio.c_cflag |= PARENB;
    if (config.parity == Parity::odd) tio.c_cflag |= PARODD;
    tio.c_iflag |= INPCK;
  }
  switch (flow_control(config)) {
    case FlowControl::hardware:
      tio.c_cflag |= CRTSCTS;
      break;
    case FlowControl::software:
      tio.c_iflag |= IXON | IXOFF;
      break;
    case FlowControl::none:
      break;
  }
  // BOTHER in c_cflag makes the kernel take the speeds from these two numbers.
  tio.c_ispeed = config.baud_rate;
  tio.c_ospeed = config.baud_rate;
  // Reads wait in poll(), never in the line discipline.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;

  while (::ioctl(fd, TCSETS2, &tio) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

std::optional<std::uint32_t> read_baud_rate(int fd) {
  termios2 tio{};
  if (get(fd, tio) != 0) return std::nullopt;
  return tio.c_ospeed;
}

}  // namespace quillon::driver::detail
