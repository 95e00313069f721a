/*
 * Runs the receive loop on the calling thread: bytes go to on_data, an expired wait to on_idle,
 * and anything fatal ends it with an Error.
 */
#include "reader.hpp"

#include <vector>

namespace quillon::session {

std::optional<Error> pump(driver::Device& device, const ReaderStop& stop, ReceiveHandler& handler) {
  std::vector<std::uint8_t> buffer(read_buffer_size);
  while (!stop.requested()) {
    driver::IoResult<std::size_t> n =
        handler.quiet() ? device.read_or_wait(buffer, stop.wake_fd()) : device.read(buffer);
    if (n.ok()) {
      // A successful read of zero bytes means the device is gone, so it ends the loop instead of
      // spinning.
      if (n.value() == 0) return Error{"error.serial.io", "device closed"};
      handler.on_data(std::span(buffer.data(), n.value()), Clock::now());
      continue;
    }
    switch (n.error().kind) {
      case driver::IoErrorKind::timed_out:
      case driver::IoErrorKind::would_block:
        handler.on_idle(Clock::now());
        break;
      case driver::IoErrorKind::interrupted:
        break;
      default:
        return Error{"error.serial.io", n.error().text};
    }
  }
  return std::nullopt;
}

}  // namespace quillon::session
