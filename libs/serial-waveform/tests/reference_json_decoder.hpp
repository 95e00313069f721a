// A literal, quadratic rendering of the JSON object search, for checking the real decoder
// against: rescans the whole buffer on every feed, one "{" after another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"
#include "quillon/serial-waveform/json_frame.hpp"
#include "quillon/serial-waveform/json_tape.hpp"

namespace quillon::wave::test {

// Keeps only the unconsumed bytes between calls and no scan position, so each feed starts again
// from the first buffered byte.
class ReferenceJsonDecoder {
 public:
  void feed(std::span<const std::uint8_t> chunk, std::vector<DecodedFrame>& out) {
    m_buffer.insert(m_buffer.end(), chunk.begin(), chunk.end());
    std::size_t pos = 0;
    std::size_t consumed = 0;
    for (;;) {
      std::size_t open = pos;
      while (open < m_buffer.size() && m_buffer[open] != '{') ++open;
      // Bytes without an opening brace are not consumed. They stay buffered and count towards the
      // size limit below.
      if (open >= m_buffer.size()) break;
      const std::size_t close = closing(open);
      if (close < m_buffer.size()) {
        decode(open, close + 1, out);
        // Moves past the object even when decode adds no frame, so a bad object is not tried
        // again.
        pos = consumed = close + 1;
      } else if (m_buffer.size() - open >= 4097) {
        // Skips just the brace, so that objects nested in the abandoned one are still found.
        pos = consumed = open + 1;
      } else {
        break;
      }
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    if (m_buffer.size() > 65536) m_buffer.clear();
  }

  std::size_t buffered() const { return m_buffer.size(); }

 private:
  // Returns the index of the matching brace, or the buffer size when there is none. It expects
  // open to point at a brace, which raises depth to 1 first. Braces in strings do not count, and a
  // backslash shields the next character, so \" does not end a string.
  std::size_t closing(std::size_t open) const {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t p = open; p < m_buffer.size(); ++p) {
      const std::uint8_t b = m_buffer[p];
      if (in_string) {
        if (escaped) {
          escaped = false;
        } else if (b == '\\') {
          escaped = true;
        } else if (b == '"') {
          in_string = false;
        }
      } else if (b == '"') {
        in_string = true;
      } else if (b == '{') {
        ++depth;
      } else if (b == '}' && --depth == 0) {
        return p;
      }
    }
    return m_buffer.size();
  }

  void decode(std::size_t begin, std::size_t end, std::vector<DecodedFrame>& out) {
    JsonTape tape;
    // The view points into m_buffer, which must not change until the frame is built.
    const std::string_view text(reinterpret_cast<const char*>(m_buffer.data()) + begin,
                                end - begin);
    DecodedFrame frame;
    if (tape.parse(text) && frame_from_object(tape, frame)) out.push_back(frame);
  }

  std::vector<std::uint8_t> m_buffer;
};

}  // namespace quillon::wave::test
