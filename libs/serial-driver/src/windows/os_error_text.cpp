/*
 * Turns a C runtime errno value into its message text, followed by the number in parentheses.
 */
#include <cstring>

#include <fmt/format.h>

#include "quillon/serial-driver/result.hpp"

namespace quillon {

std::string os_error_text(int errno_value) {
  char buffer[256] = {};
  if (::strerror_s(buffer, sizeof buffer, errno_value) != 0) buffer[0] = '\0';
  return fmt::format("{} (os error {})", buffer, errno_value);
}

}  // namespace quillon
