// FireWater: text lines ending in LF, "<prefix>:v1,v2,..." or "$v1,v2,...".
//
// Each line is read one byte per character (ISO-8859-1) and trimmed; its comma-separated pieces
// go through the number-text rule, and a line with any piece that is not a number is ignored.
// The line search is one forward pass over bytes not searched before; an unterminated line
// above 16 KiB is discarded. Owned by one WaveDecoder; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"

namespace quillon::wave {

class FireWaterDecoder {
 public:
  static constexpr std::size_t k_remainder_limit = 16'384;

  // `skip_partial`, when set, drops the first completed line and is cleared.
  void feed(std::span<const std::uint8_t> bytes, bool& skip_partial, FrameSink& sink);

  std::size_t buffered() const { return m_buffer.size(); }

 private:
  void line(std::span<const std::uint8_t> bytes, FrameSink& sink);

  std::vector<std::uint8_t> m_buffer;
  std::size_t m_search_from = 0;  // earlier bytes hold no LF
  std::string m_text;             // a line with non-ASCII bytes, as UTF-8
  DecodedFrame m_frame;
};

}  // namespace quillon::wave
