#include "linux/ble_receive_queue.hpp"

#include <algorithm>

namespace quillon::driver {

void BleReceiveQueue::push(std::vector<std::uint8_t> chunk) {
  // An empty chunk would read as the end of the stream.
  if (chunk.empty()) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return;
    m_chunks.push_back(std::move(chunk));
  }
  m_ready.notify_one();
}

void BleReceiveQueue::close() {
  {
    std::lock_guard lock(m_mutex);
    m_closed = true;
  }
  m_ready.notify_all();
}

std::optional<std::size_t> BleReceiveQueue::take(std::span<std::uint8_t> out,
                                                 std::chrono::milliseconds wait) {
  std::unique_lock lock(m_mutex);
  if (!m_ready.wait_for(lock, wait, [this] { return !m_chunks.empty() || m_closed; })) {
    return std::nullopt;
  }
  if (m_chunks.empty()) return 0;
  const std::vector<std::uint8_t>& chunk = m_chunks.front();
  const std::size_t n = std::min(out.size(), chunk.size() - m_offset);
  std::copy_n(chunk.begin() + static_cast<std::ptrdiff_t>(m_offset), n, out.begin());
  m_offset += n;
  if (m_offset == chunk.size()) {
    m_chunks.pop_front();
    m_offset = 0;
  }
  return n;
}

}  // namespace quillon::driver
