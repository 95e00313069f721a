/*
 * Guesses the protocol from raw bytes, staging chunks until the evidence decides. A tail match
 * means JustFloat at once; otherwise, if the opening window holds no odd control byte, a brace
 * pair means JSON and a line feed without an opening brace means FireWater. Once decided, the
 * caller collects the staged bytes with take_staging, which also resets the detector.
 */
#include "quillon/serial-waveform/protocol_detector.hpp"

#include <algorithm>
#include <array>

namespace quillon::wave {

namespace {
constexpr std::array<std::uint8_t, 4> k_tail{0x00, 0x00, 0x80, 0x7F};

bool contains_tail(std::span<const std::uint8_t> bytes) {
  return std::search(bytes.begin(), bytes.end(), k_tail.begin(), k_tail.end()) != bytes.end();
}
}  // namespace

std::optional<Protocol> ProtocolDetector::add(std::span<const std::uint8_t> chunk) {
  const std::size_t before = m_staging.size();
  m_staging.insert(m_staging.end(), chunk.begin(), chunk.end());
  // The 3 bytes of overlap catch a tail split across chunks.
  const std::size_t tail_from = before >= 3 ? before - 3 : 0;
  if (contains_tail(std::span(m_staging).subspan(tail_from))) return Protocol::justfloat;

  examine(before);
  if (!m_window_control) {
    // An opening brace still waiting for its partner blocks the FireWater answer, even after line
    // feeds.
    if (m_window_brace) {
      if (m_close_brace) return Protocol::json;
    } else if (m_line_feed) {
      return Protocol::firewater;
    }
  }
  // Keeps undecided input bounded. The last 3 bytes stay because they may begin a split tail, and
  // they are rescanned as the start of a new window.
  if (m_staging.size() > k_staging_limit) {
    m_staging.erase(m_staging.begin(), m_staging.end() - 3);
    forget_flags();
    examine(0);
  }
  return std::nullopt;
}

void ProtocolDetector::examine(std::size_t from) {
  for (std::size_t i = std::max(from, m_examined); i < m_staging.size(); ++i) {
    const std::uint8_t b = m_staging[i];
    if (i < k_window) {
      if (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) m_window_control = true;
      if (b == '{') m_window_brace = true;
    }
    if (b == '}') m_close_brace = true;
    if (b == '\n') m_line_feed = true;
  }
  m_examined = m_staging.size();
}

void ProtocolDetector::forget_flags() {
  m_examined = 0;
  m_window_control = false;
  m_window_brace = false;
  m_close_brace = false;
  m_line_feed = false;
}

std::vector<std::uint8_t> ProtocolDetector::take_staging() {
  std::vector<std::uint8_t> staged = std::move(m_staging);
  m_staging.clear();
  forget_flags();
  return staged;
}

}  // namespace quillon::wave
