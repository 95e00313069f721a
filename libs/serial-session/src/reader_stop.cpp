/*
 * Sets the stop flag and wakes a reader blocked on the eventfd.
 */
#include "reader_stop.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace quillon::session {

ReaderStop::ReaderStop() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ReaderStop::request() {
  m_requested.store(true, std::memory_order_release);
  // Keeps release() from closing the descriptor between the check and the write.
  std::lock_guard lock(m_wake_mutex);
  if (!m_wake.valid()) return;
  const std::uint64_t one = 1;
  (void)!::write(m_wake.get(), &one, sizeof one);
}

void ReaderStop::release() {
  std::lock_guard lock(m_wake_mutex);
  m_wake.reset();
}

}  // namespace quillon::session
