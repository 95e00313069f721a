#include "quillon/serial-waveform/latin1.hpp"

namespace quillon::wave {

void latin1_to_utf8(std::span<const std::uint8_t> bytes, std::string& out) {
  out.clear();
  out.reserve(bytes.size());
  for (const std::uint8_t b : bytes) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
}

}  // namespace quillon::wave
