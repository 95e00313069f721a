/*
 * Turns bytes into padded base64 text and back, using lookup tables built at compile time. Both
 * directions work on groups of three bytes and four characters, held in between as one 24-bit
 * number. The encoder looks up characters in pairs, the decoder one at a time.
 */
#include "quillon/serial-session/base64.hpp"

#include <array>

namespace quillon::session {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits: one lookup per pair halves the table walks.
struct PairTable {
  std::array<std::array<char, 2>, 4096> pair{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) pair[v] = {alphabet[v >> 6], alphabet[v & 63]};
  }
};
constexpr PairTable pairs;

// The value -1 marks a character outside the alphabet, '=' among them, so padding in the wrong
// place is refused like any other stray character.
struct ValueTable {
  std::array<std::int8_t, 256> value{};
  constexpr ValueTable() {
    for (auto& v : value) v = -1;
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
};
constexpr ValueTable values;

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* p = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes of "Man" give 0x4D616E: the upper half 0x4D6 looks up "TW" and the lower half
    // 0x16E "Fu".
    const std::uint32_t v =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    const auto& hi = pairs.pair[v >> 12];
    const auto& lo = pairs.pair[v & 0xFFF];
    p[0] = hi[0];
    p[1] = hi[1];
    p[2] = lo[0];
    p[3] = lo[1];
    p += 4;
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // A single left-over byte 0x4D becomes 0x4D0000 and comes out as "TQ==".
  std::uint32_t v = std::uint32_t{bytes[i]} << 16;
  if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
  p[0] = alphabet[v >> 18];
  p[1] = alphabet[(v >> 12) & 63];
  p[2] = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
  p[3] = '=';
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // Text that is not empty has at least four characters here, so reading the second last one stays
  // in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::int8_t d = 0;
      if (k < digits) {
        d = values.value[static_cast<unsigned char>(text[i + k])];
        if (d < 0) return std::nullopt;
      } else if (text[i + k] != '=') {
        return std::nullopt;
      }
      // Padding shifts in zero bits, which keeps the first byte at bit 16 however many digits the
      // group has.
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (digits > 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (digits > 3) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace quillon::session
