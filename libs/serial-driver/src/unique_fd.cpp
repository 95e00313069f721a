/*
 * Closes the descriptor held so far, then takes the new one.
 */
#include "quillon/serial-driver/unique_fd.hpp"

#include <unistd.h>

namespace quillon::driver {

void UniqueFd::reset(int fd) noexcept {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd;
}

}  // namespace quillon::driver
