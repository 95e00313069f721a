#include "quillon/serial-driver/result.hpp"

#include <cstring>

#include <fmt/format.h>

namespace quillon {

std::string os_error_text(int errno_value) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in the buffer.
  const char* text = strerror_r(errno_value, buffer, sizeof buffer);
  return fmt::format("{} (os error {})", text, errno_value);
}

}  // namespace quillon
