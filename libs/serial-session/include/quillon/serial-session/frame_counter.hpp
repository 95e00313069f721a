// The numbers of frames: one counter for the whole process (the Session owns it and every framer
// draws from it), starting at 1 and never reset, so frame ids stay unique across connections.
// Any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace quillon::session {

class FrameCounter {
 public:
  std::uint64_t next() { return m_next.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> m_next{1};
};

}  // namespace quillon::session
