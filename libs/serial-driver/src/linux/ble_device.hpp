// BleDevice: one handle of a Bluetooth LE link as a Device. Reads wait at most 20 ms for a
// notification; a lost peripheral reads as the end of the stream. No modem lines.
#pragma once

#include <memory>

#include "linux/ble_link.hpp"
#include "quillon/serial-driver/device.hpp"

namespace quillon::driver {

class BleDevice final : public Device {
 public:
  explicit BleDevice(std::shared_ptr<BleLink> link) : m_link(std::move(link)) {}

  IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  IoResult<std::unique_ptr<Device>> try_clone() override;

 private:
  std::shared_ptr<BleLink> m_link;
};

}  // namespace quillon::driver
