// WinSerialPort: a COM port as a Device with modem lines, through the Win32 communications API.
//
// open() takes the port without sharing (a port another program holds answers "access denied"),
// programs it with SetCommState and SetCommTimeouts, and uses overlapped I/O: reads return what
// has arrived or wait at most 20 ms for the first byte; writes wait for the driver and can be cut
// short by interrupt_writes(). Clones share the one open handle and have events of their own;
// the port is closed when the last handle goes. Each handle is used by one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/open_error.hpp"
#include "quillon/serial-driver/serial_config.hpp"
#include "unique_handle.hpp"

namespace quillon::driver {

class WinSerialPort final : public Device, public SerialLines {
 public:
  static constexpr std::chrono::milliseconds read_timeout{20};
  // How long a read may stay pending before it is taken back, when the driver's own read
  // time-out did not end it.
  static constexpr std::chrono::milliseconds read_wait_limit{read_timeout +
                                                             std::chrono::milliseconds(30)};
  // A write piece that makes no progress for this long fails; flow control may hold the line for
  // seconds, and a close never waits for it.
  static constexpr std::chrono::milliseconds write_stall_timeout{10000};

  static Result<std::unique_ptr<WinSerialPort>, OpenError> open(const std::string& name,
                                                                const SerialConfig& config);

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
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

  std::optional<std::uint32_t> baud_rate() const;

  struct Port;
  WinSerialPort(std::shared_ptr<Port> port, UniqueHandle read_event, UniqueHandle write_event,
                UniqueHandle wake);

 private:
  std::optional<bool> modem_bit(unsigned long bit);
  IoStatus escape(unsigned long function);
  IoStatus write_piece(std::span<const std::uint8_t> piece);

  std::shared_ptr<Port> m_port;
  UniqueHandle m_read_event;
  UniqueHandle m_write_event;
  UniqueHandle m_wake;  // set once this handle's writes are interrupted
  std::size_t m_piece = 4096;
};

// "COM3" as the system's device namespace knows it ("\\.\COM3"), so that ports above COM9
// open too; a name that already starts with a backslash is taken as it is.
std::string device_namespace_path(const std::string& name);

// How many bytes one write hands the driver: about a second of the line at `baud_rate`, so a
// stall timer per piece measures progress and not the length of the whole buffer.
std::size_t write_piece_size(std::uint32_t baud_rate);

}  // namespace quillon::driver
