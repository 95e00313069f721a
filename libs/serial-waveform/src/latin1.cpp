/*
 * Converts ISO-8859-1 bytes to UTF-8, two bytes for each one from 0x80 up. Pure ASCII comes back
 * as a view of the input itself, other text as a view of storage, so that memory must outlive the
 * result.
 */
#include "quillon/serial-waveform/latin1.hpp"

namespace quillon::wave {

std::string_view latin1_as_utf8(std::span<const std::uint8_t> bytes, std::string& storage) {
  std::uint8_t high = 0;
  for (const std::uint8_t b : bytes) high |= b;
  if (high < 0x80)
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  storage.clear();
  storage.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    if (b < 0x80) {
      storage.push_back(static_cast<char>(b));
    } else {
      storage.push_back(static_cast<char>(0xC0 | (b >> 6)));
      storage.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return storage;
}

}  // namespace quillon::wave
