// JSON: objects such as {"v":[1.25,-3.4]} or {"ch":{"temp":25.3}} anywhere in the byte stream.
//
// Objects are found by brace scanning (BraceTracker), read as ISO-8859-1 text, parsed, and turned
// into frames by the rules of json_frame.hpp; text that does not parse is skipped. An object
// still open when 4,097 bytes from its "{" have arrived is abandoned and the search goes on
// after that "{", so an object nested inside it can still be decoded. An unconsumed remainder
// above 64 KiB is discarded. Owned by one WaveDecoder; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quillon/serial-waveform/brace_tracker.hpp"
#include "quillon/serial-waveform/decoded_frame.hpp"
#include "quillon/serial-waveform/json_tape.hpp"

namespace quillon::wave {

class JsonDecoder {
 public:
  static constexpr std::size_t k_remainder_limit = 65'536;
  static constexpr std::size_t k_object_limit = 4'097;

  void feed(std::span<const std::uint8_t> bytes, FrameSink& sink);

  std::size_t buffered() const { return m_buffer.size(); }

 private:
  void object(std::size_t begin, std::size_t end, FrameSink& sink);
  void restart();

  std::vector<std::uint8_t> m_buffer;
  std::uint64_t m_origin = 0;  // stream position of m_buffer[0]
  std::uint64_t m_search = 0;  // stream position where the next "{" is looked for
  BraceTracker m_tracker;
  JsonTape m_tape;
  DecodedFrame m_frame;
};

}  // namespace quillon::wave
