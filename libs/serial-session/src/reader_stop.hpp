// ReaderStop: the request that ends a reader loop. Besides the flag it keeps an eventfd that
// becomes readable on the request, so a reader that waits on its device without a time limit is
// woken by it. Without a descriptor (none left) readers fall back to bounded reads.
#pragma once

#include <atomic>
#include <mutex>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::session {

class ReaderStop {
 public:
  ReaderStop();

  // Any thread; stays set.
  void request();
  bool requested() const { return m_requested.load(std::memory_order_acquire); }
  // Readable once requested; -1 without one. Read only by the reader that waits on it.
  int wake_fd() const { return m_wake.valid() ? m_wake.get() : -1; }
  // Called by the reader once it waits no more: a connection that failed by itself keeps no
  // descriptor until the page closes it.
  void release();

 private:
  std::atomic<bool> m_requested{false};
  std::mutex m_wake_mutex;  // request() from any thread against release() by the reader
  driver::UniqueFd m_wake;
};

}  // namespace quillon::session
