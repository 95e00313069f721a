// A Device that shows what passes through it to the session's TapSlot, and whose clones do too,
// so the reader, plain writes and auto-send writes are all seen. The time is taken right where
// the bytes are read (after the read) or written (before the write).
#pragma once

#include <memory>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-session/traffic_tap.hpp"

namespace quillon::session {

class TappedDevice final : public driver::Device {
 public:
  TappedDevice(std::unique_ptr<driver::Device> inner, std::shared_ptr<const TapSlot> slot)
      : m_inner(std::move(inner)), m_slot(std::move(slot)) {}

  driver::IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  driver::IoResult<std::size_t> read_or_wait(std::span<std::uint8_t> buffer, int wake_fd) override;
  driver::IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  void interrupt_writes() override { m_inner->interrupt_writes(); }
  driver::IoResult<std::unique_ptr<driver::Device>> try_clone() override;
  driver::SerialLines* serial_port() override { return m_inner->serial_port(); }

 private:
  driver::IoResult<std::size_t> seen(std::span<std::uint8_t> buffer,
                                     driver::IoResult<std::size_t> n);

  std::unique_ptr<driver::Device> m_inner;
  std::shared_ptr<const TapSlot> m_slot;
};

}  // namespace quillon::session
