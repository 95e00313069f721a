// Automatic protocol detection: holds the bytes received in "auto" mode until one of the three
// protocols is recognised from them.
//
// A JustFloat tail (00 00 80 7F) anywhere decides JustFloat; otherwise, when the first 1024 bytes
// are text (no control byte but tab, LF and CR), a "{" among them decides JSON once a "}" has
// arrived, and FireWater once an LF has arrived. Each byte is examined once; undecided staging
// above 1 MiB keeps only its last 3 bytes. Owned by one WaveDecoder; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "quillon/serial-waveform/protocol.hpp"

namespace quillon::wave {

class ProtocolDetector {
 public:
  static constexpr std::size_t k_window = 1024;
  static constexpr std::size_t k_staging_limit = 1'048'576;

  // Appends a chunk and decides, if the bytes so far allow it. After a decision the staged
  // bytes are taken with take_staging() and the detector is reset.
  std::optional<Protocol> add(std::span<const std::uint8_t> chunk);

  std::vector<std::uint8_t> take_staging();
  std::size_t staging_size() const { return m_staging.size(); }

 private:
  void examine(std::size_t from);
  void forget_flags();

  std::vector<std::uint8_t> m_staging;
  std::size_t m_examined = 0;  // bytes already looked at for the flags below
  bool m_window_control = false;
  bool m_window_brace = false;
  bool m_close_brace = false;
  bool m_line_feed = false;
};

}  // namespace quillon::wave
