/*
 * Forwards reads and writes to the wrapped device and reports those that succeed with at least one
 * byte to the current tap. Clones share the slot, which is asked again on each read and write, so
 * a change of tap reaches them without reopening.
 */
#include "tapped_device.hpp"

namespace quillon::session {

driver::IoResult<std::size_t> TappedDevice::read(std::span<std::uint8_t> buffer) {
  return seen(buffer, m_inner->read(buffer));
}

driver::IoResult<std::size_t> TappedDevice::read_or_wait(std::span<std::uint8_t> buffer,
                                                         int wake_fd) {
  return seen(buffer, m_inner->read_or_wait(buffer, wake_fd));
}

driver::IoResult<std::size_t> TappedDevice::seen(std::span<std::uint8_t> buffer,
                                                 driver::IoResult<std::size_t> n) {
  if (n.ok() && n.value() > 0) {
    if (std::shared_ptr<TrafficTap> tap = m_slot->get()) {
      // Shows the filled part alone: 5 bytes read into a 65536-byte buffer are passed on as 5.
      tap->on_received(buffer.first(n.value()), TrafficTap::Clock::now());
    }
  }
  return n;
}

driver::IoStatus TappedDevice::write_all(std::span<const std::uint8_t> bytes) {
  // Fetched before the write, so a tap installed while the write is held up does not see it.
  std::shared_ptr<TrafficTap> tap = m_slot->get();
  const TrafficTap::Clock::time_point at = TrafficTap::Clock::now();
  driver::IoStatus status = m_inner->write_all(bytes);
  // Only what the device took is recorded: a failed write is not traffic.
  if (tap && status.ok() && !bytes.empty()) tap->on_sent(bytes, at);
  return status;
}

driver::IoResult<std::unique_ptr<driver::Device>> TappedDevice::try_clone() {
  driver::IoResult<std::unique_ptr<driver::Device>> clone = m_inner->try_clone();
  if (!clone) return clone;
  return std::unique_ptr<driver::Device>(
      std::make_unique<TappedDevice>(std::move(clone).value(), m_slot));
}

}  // namespace quillon::session
