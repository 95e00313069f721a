// Nothing opens descriptors on Windows; the owner type only has to link for code that holds
// an empty one.
#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::driver {

void UniqueFd::reset(int fd) noexcept { m_fd = fd; }

}  // namespace quillon::driver
