// BleReceiveQueue: the notifications of a Bluetooth LE link waiting for the session's reader.
//
// One producer (the runtime's thread, one chunk per notification) and one consumer (the reader).
// Unbounded: a notification is never dropped. Closing lets the reader take what is queued and then
// see the end of the stream.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace quillon::driver {

class BleReceiveQueue {
 public:
  void push(std::vector<std::uint8_t> chunk);
  void close();

  // Bytes from the chunk being handed out, else from the next one within `wait`. nullopt when
  // none came in time; 0 once the queue is closed and empty.
  std::optional<std::size_t> take(std::span<std::uint8_t> out, std::chrono::milliseconds wait);

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::vector<std::uint8_t>> m_chunks;
  std::size_t m_offset = 0;  // into m_chunks.front()
  bool m_closed = false;
};

}  // namespace quillon::driver
