// SerialPort: a tty device (a USB adapter, a UART, a pseudo-terminal) as a Device with modem lines.
//
// open() takes the port exclusively (TIOCEXCL and an flock, so a second open anywhere reports
// "resource busy"), puts it in raw mode with the given settings at any baud rate, and leaves it
// non-blocking: reads wait at most 20 ms in poll(), writes wait for room. Clones share the one
// open descriptor; the port is unlocked and closed when the last handle goes. Each handle is used
// by one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/open_error.hpp"
#include "quillon/serial-driver/serial_config.hpp"
#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::driver {

class SerialPort final : public Device, public SerialLines {
 public:
  static constexpr std::chrono::milliseconds read_timeout{20};
  // A write that makes no progress for this long fails. Flow control may hold the line for
  // seconds (a flash erase, a full buffer), so this is generous; a close never waits for it.
  static constexpr std::chrono::milliseconds write_stall_timeout{10000};

  static Result<std::unique_ptr<SerialPort>, OpenError> open(const std::string& path,
                                                             const SerialConfig& config);

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  IoResult<std::size_t> read_or_wait(std::span<std::uint8_t> buffer, int wake_fd) override;
  IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  void interrupt_writes() override;
  IoResult<std::unique_ptr<Device>> try_clone() override;
  SerialLines* serial_port() override { return this; }

  std::optional<bool> cts() override;
  std::optional<bool> dsr() override;
  std::optional<bool> ri() override;
  std::optional<bool> dcd() override;
  IoStatus set_dtr(bool on) override;
  IoStatus set_rts(bool on) override;
  IoStatus set_break(bool on) override;

  // The baud rate the driver holds now.
  std::optional<std::uint32_t> baud_rate() const;

  struct Port;
  explicit SerialPort(std::shared_ptr<Port> port);

 private:
  IoResult<std::size_t> read_when_ready(std::span<std::uint8_t> buffer, int wake_fd,
                                        int timeout_ms);
  std::optional<bool> line(int bit);
  IoStatus set_line(int bit, bool on);

  std::shared_ptr<Port> m_port;
  UniqueFd m_wake;  // eventfd of this handle: readable once its writes are interrupted
};

}  // namespace quillon::driver
