/*
 * Splits a byte stream into lines and turns each line of comma-separated numbers into one frame.
 * feed keeps the unfinished last line for the next call and hands complete lines to line, which
 * reads the numbers after a leading "$" or after the first colon and drops other text.
 */
#include "quillon/serial-waveform/firewater_decoder.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "quillon/serial-waveform/latin1.hpp"
#include "quillon/serial-waveform/number_text.hpp"

namespace quillon::wave {

void FireWaterDecoder::feed(std::span<const std::uint8_t> bytes, bool& skip_partial,
                            FrameSink& sink) {
  m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
  const std::uint8_t* data = m_buffer.data();
  const std::size_t size = m_buffer.size();
  std::size_t start = 0;
  std::size_t from = m_search_from;
  while (from < size) {
    const void* hit = std::memchr(data + from, '\n', size - from);
    if (hit == nullptr) break;
    const auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    // When the caller sets skip_partial, the bytes up to the first newline are dropped, and the
    // flag is cleared for the caller too.
    if (skip_partial) {
      skip_partial = false;
    } else {
      line(std::span(data + start, end - start), sink);
    }
    start = end + 1;
    from = start;
  }
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(start));
  if (m_buffer.size() > k_remainder_limit) m_buffer.clear();
  // What remains holds no newline, so the next call searches only the new bytes.
  m_search_from = m_buffer.size();
}

void FireWaterDecoder::line(std::span<const std::uint8_t> bytes, FrameSink& sink) {
  const std::string_view text = trim_white_space(latin1_as_utf8(bytes, m_text));
  std::string_view payload;
  if (!text.empty() && text.front() == '$') {
    payload = text.substr(1);
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    payload = trim_white_space(text.substr(colon + 1));
  } else {
    return;
  }
  m_frame.values.clear();
  for (;;) {
    const std::size_t comma = payload.find(',');
    const double v = number_text_value(payload.substr(0, comma));
    // One unreadable field drops the whole line, but an empty field counts as 0: "$1,,2" yields 1,
    // 0, 2.
    if (std::isnan(v)) return;
    m_frame.values.push_back(v);
    if (comma == std::string_view::npos) break;
    payload.remove_prefix(comma + 1);
  }
  sink.on_frame(m_frame);
}

}  // namespace quillon::wave
