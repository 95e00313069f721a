// JustFloat: frames of little-endian float32 values, each followed by the tail 00 00 80 7F.
//
// A length lock keeps the channel count stable: a frame with a new value count is accepted only
// after it has been seen 3 times in a row. Segments that are empty, not a multiple of 4 bytes or
// hold infinity or NaN produce nothing. The tail search is one forward pass over bytes not
// searched before; an unterminated remainder above 1 MiB is discarded.
// Owned by one WaveDecoder; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"

namespace quillon::wave {

class JustFloatDecoder {
 public:
  static constexpr std::size_t k_remainder_limit = 1'048'576;
  static constexpr std::uint8_t k_lock_threshold = 3;

  // `skip_partial`, when set, drops the first completed segment and is cleared.
  void feed(std::span<const std::uint8_t> bytes, bool& skip_partial, FrameSink& sink);

  std::size_t buffered() const { return m_buffer.size(); }
  std::size_t frame_len() const { return m_frame_len; }

 private:
  void segment(std::span<const std::uint8_t> bytes, bool& skip_partial, FrameSink& sink);
  bool lock_length(std::size_t count);

  std::vector<std::uint8_t> m_buffer;
  std::size_t m_search_from = 0;  // earlier offsets hold no tail
  std::size_t m_frame_len = 0;
  std::size_t m_candidate_len = 0;
  std::uint8_t m_candidate_seen = 0;
  DecodedFrame m_frame;
};

}  // namespace quillon::wave
