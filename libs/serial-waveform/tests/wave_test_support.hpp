// Small builders for waveform tests: byte strings, JustFloat frames, frame comparison output.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"

namespace quillon::wave::test {

inline std::vector<std::uint8_t> bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Shifting puts the lowest byte first whatever the host's byte order: 1.0f has the bits 0x3F800000
// and is appended as 00 00 80 3F.
inline void append_float(std::vector<std::uint8_t>& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

// Closes a frame; tests that build a stream with append_float must append it after the last value
// of each frame.
inline const std::vector<std::uint8_t> k_tail{0x00, 0x00, 0x80, 0x7F};

// Little-endian floats followed by the JustFloat tail.
inline std::vector<std::uint8_t> justfloat(std::initializer_list<float> values) {
  std::vector<std::uint8_t> out;
  for (float v : values) append_float(out, v);
  append(out, k_tail);
  return out;
}

// Leaves the names unset, which is different from an empty list of names.
inline DecodedFrame values(std::vector<double> v) {
  return DecodedFrame{std::move(v), std::nullopt};
}

// Names belong to the values by position.
inline DecodedFrame named(std::vector<double> v, std::vector<std::string> names) {
  return DecodedFrame{std::move(v), std::move(names)};
}

}  // namespace quillon::wave::test

namespace quillon::wave {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// DecodedFrame and not in test.
inline void PrintTo(const DecodedFrame& frame, std::ostream* os) {
  *os << "{";
  for (std::size_t i = 0; i < frame.values.size(); ++i) {
    if (i > 0) *os << ", ";
    // The list of names may be shorter than the values; the rest print without a name.
    if (frame.names && i < frame.names->size()) *os << (*frame.names)[i] << "=";
    *os << frame.values[i];
  }
  *os << (frame.names ? "} named" : "}");
}
}  // namespace quillon::wave
