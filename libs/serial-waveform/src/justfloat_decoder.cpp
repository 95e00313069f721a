/*
 * Decodes a stream of little-endian 32-bit floats in which the four bytes 00 00 80 7F end each
 * frame. feed collects bytes, cuts at each tail and passes the piece before it to segment, which
 * checks and converts it. lock_length then withholds frames whose value count differs from the
 * established one until the new count has repeated often enough.
 */
#include "quillon/serial-waveform/justfloat_decoder.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace quillon::wave {

namespace {

constexpr std::size_t k_none = static_cast<std::size_t>(-1);

// Offset of the next tail at or after `from`, or k_none.
std::size_t find_tail(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  // The search looks for the tail's last byte, which sits three bytes after its start.
  std::size_t p = from + 3;
  while (p < size) {
    const void* hit = std::memchr(data + p, 0x7F, size - p);
    if (hit == nullptr) break;
    p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    if (data[p - 1] == 0x80 && data[p - 2] == 0x00 && data[p - 3] == 0x00) return p - 3;
    ++p;
  }
  return k_none;
}

float read_float_le(const std::uint8_t* p) {
  std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                       static_cast<std::uint32_t>(p[2]) << 16 |
                       static_cast<std::uint32_t>(p[3]) << 24;
  return std::bit_cast<float>(bits);
}

}  // namespace

void JustFloatDecoder::feed(std::span<const std::uint8_t> bytes, bool& skip_partial,
                            FrameSink& sink) {
  m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
  std::size_t start = 0;
  std::size_t from = m_search_from;
  for (std::size_t tail; (tail = find_tail(m_buffer, from)) != k_none;) {
    segment(std::span(m_buffer).subspan(start, tail - start), skip_partial, sink);
    start = tail + 4;
    from = start;
  }
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(start));
  if (m_buffer.size() > k_remainder_limit) m_buffer.clear();
  // The last 3 bytes may begin a tail that the next chunk completes.
  m_search_from = m_buffer.size() > 3 ? m_buffer.size() - 3 : 0;
}

void JustFloatDecoder::segment(std::span<const std::uint8_t> bytes, bool& skip_partial,
                               FrameSink& sink) {
  if (skip_partial) {
    skip_partial = false;
    return;
  }
  // A piece that is not made of whole floats is dropped without touching the length lock.
  if (bytes.empty() || bytes.size() % 4 != 0) return;
  const std::size_t count = bytes.size() / 4;
  m_frame.values.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double v = read_float_le(bytes.data() + 4 * i);
    if (!std::isfinite(v)) return;
    m_frame.values[i] = v;
  }
  if (lock_length(count)) sink.on_frame(m_frame);
}

// While m_frame_len is 0, the first count is accepted at once. After that a different count must
// arrive k_lock_threshold times with no frame of the locked or of another count between, and the
// frame that completes the run is emitted. Frames withheld before it are lost.
bool JustFloatDecoder::lock_length(std::size_t count) {
  if (m_frame_len == 0 || m_frame_len == count) {
    m_frame_len = count;
    m_candidate_len = 0;
    m_candidate_seen = 0;
    return true;
  }
  if (m_candidate_len == count) {
    ++m_candidate_seen;
  } else {
    m_candidate_len = count;
    m_candidate_seen = 1;
  }
  if (m_candidate_seen < k_lock_threshold) return false;
  m_frame_len = count;
  m_candidate_len = 0;
  m_candidate_seen = 0;
  return true;
}

}  // namespace quillon::wave
