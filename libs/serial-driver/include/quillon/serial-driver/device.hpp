// Device: the byte stream every transport implements, and SerialLines, the modem lines of a
// serial port.
//
// The session owns one Device per connection and hands clones to its reader and auto-send
// threads; each handle is used by one thread at a time, different handles of one device may be
// used concurrently. The underlying port is released when the last handle is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "quillon/serial-driver/io_error.hpp"

namespace quillon::driver {

class SerialLines;

class Device {
 public:
  virtual ~Device() = default;

  // Reads up to buffer.size() bytes. Returns within a bounded time: with nothing to read it fails
  // with timed_out or would_block. A count of 0 means the device is gone; interrupted is retried
  // by the caller.
  virtual IoResult<std::size_t> read(std::span<std::uint8_t> buffer) = 0;

  // Like read, but with nothing to read it may wait without a bound until data arrives, the
  // device goes, or `wake_fd` (an eventfd, or -1 for none) becomes readable; then it fails with
  // timed_out. Transports that cannot wait on a descriptor keep the bounded read.
  virtual IoResult<std::size_t> read_or_wait(std::span<std::uint8_t> buffer, int wake_fd) {
    (void)wake_fd;
    return read(buffer);
  }

  // Writes every byte or fails.
  virtual IoStatus write_all(std::span<const std::uint8_t> bytes) = 0;

  // Makes a write pending on this handle, now or later, give up promptly with `cancelled`, so a
  // device that accepts nothing can never hold up a close. Any thread may call it, also while
  // another thread writes. Transports whose writes are already bounded keep the default.
  virtual void interrupt_writes() {}

  // Another handle for the same open device.
  virtual IoResult<std::unique_ptr<Device>> try_clone() = 0;

  // The modem lines behind this device; null for transports that are not serial ports.
  virtual SerialLines* serial_port() { return nullptr; }
};

// Modem-control lines. A line the port cannot report (a pseudo-terminal has none) reads nullopt.
class SerialLines {
 public:
  virtual ~SerialLines() = default;
  virtual std::optional<bool> cts() = 0;
  virtual std::optional<bool> dsr() = 0;
  virtual std::optional<bool> ri() = 0;
  virtual std::optional<bool> dcd() = 0;
  virtual IoStatus set_dtr(bool on) = 0;
  virtual IoStatus set_rts(bool on) = 0;
  virtual IoStatus set_break(bool on) = 0;
};

}  // namespace quillon::driver
