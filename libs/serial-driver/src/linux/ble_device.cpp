/*
 * Presents a Bluetooth link as a Device: reads take from the link's queue and writes go straight
 * to the link.
 */
#include "linux/ble_device.hpp"

#include "quillon/serial-driver/ble.hpp"

namespace quillon::driver {

IoResult<std::size_t> BleDevice::read(std::span<std::uint8_t> buffer) {
  const std::optional<std::size_t> n = m_link->queue().take(buffer, ble_read_wait);
  if (!n) return IoError{IoErrorKind::timed_out, "no notification within 20 ms"};
  return *n;
}

IoStatus BleDevice::write_all(std::span<const std::uint8_t> bytes) { return m_link->write(bytes); }

IoResult<std::unique_ptr<Device>> BleDevice::try_clone() {
  // The clone uses the same link, so both handles take from one queue.
  return std::unique_ptr<Device>(std::make_unique<BleDevice>(m_link));
}

}  // namespace quillon::driver
