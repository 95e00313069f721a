/*
 * Cuts JSON objects out of a byte stream and emits a frame for each one that parses and has a
 * known layout. Positions are absolute stream offsets, and m_origin is the offset of the first
 * buffered byte, so buffer, tracker and m_search must move together.
 */
#include "quillon/serial-waveform/json_decoder.hpp"

#include <string_view>

#include "quillon/serial-waveform/json_frame.hpp"

namespace quillon::wave {

void JsonDecoder::feed(std::span<const std::uint8_t> bytes, FrameSink& sink) {
  m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
  m_tracker.feed(bytes);
  const std::uint64_t end = m_origin + m_buffer.size();
  std::uint64_t consumed = m_origin;
  while (auto open = m_tracker.first_open(m_search)) {
    if (open->close != BraceTracker::k_unclosed) {
      object(static_cast<std::size_t>(open->start - m_origin),
             static_cast<std::size_t>(open->close - m_origin + 1), sink);
      m_search = open->close + 1;
    } else if (end - open->start >= k_object_limit) {
      // An object still open after this many bytes is given up, and the search resumes just inside
      // its brace.
      m_search = open->start + 1;
    } else {
      break;  // waits for more bytes
    }
    consumed = m_search;
  }
  // Erasing waits until the loop ends because the loop's offsets count from the old m_origin.
  m_buffer.erase(m_buffer.begin(),
                 m_buffer.begin() + static_cast<std::ptrdiff_t>(consumed - m_origin));
  m_origin = consumed;
  if (m_buffer.size() > k_remainder_limit) restart();
}

void JsonDecoder::object(std::size_t begin, std::size_t end, FrameSink& sink) {
  // The parser reads bytes as ISO-8859-1 characters itself.
  const std::string_view text(reinterpret_cast<const char*>(m_buffer.data()) + begin, end - begin);
  if (!m_tape.parse(text)) return;
  if (frame_from_object(m_tape, m_frame)) sink.on_frame(m_frame);
}

void JsonDecoder::restart() {
  // Must precede the clear, which would lose the size to skip.
  m_origin += m_buffer.size();
  m_buffer.clear();
  m_search = m_origin;
  m_tracker.reset(m_origin);
}

}  // namespace quillon::wave
