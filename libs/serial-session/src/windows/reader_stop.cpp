// Windows has no eventfd: the reader's reads are bounded by their time-out and see the flag.
#include "../reader_stop.hpp"

namespace quillon::session {

ReaderStop::ReaderStop() = default;

void ReaderStop::request() { m_requested.store(true, std::memory_order_release); }

void ReaderStop::release() {}

}  // namespace quillon::session
