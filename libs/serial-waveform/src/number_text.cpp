#include "quillon/serial-waveform/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quillon::wave {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point starting at `text[i]`; `size` receives its byte length. Malformed
// sequences decode as one non-space unit.
char32_t decode_at(std::string_view text, std::size_t i, std::size_t& size) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size = 1;
  if (b0 < 0x80) return b0;
  const std::size_t need = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (need == 0 || i + need > text.size()) return 0xFFFD;
  char32_t c = b0 & (0x7F >> need);
  for (std::size_t k = 1; k < need; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  size = need;
  return c;
}

// Start of the code point that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
  std::size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

double prefixed_integer(std::string_view digits, int base) {
  if (digits.empty()) return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  for (char c : digits) {
    const int d = digit_value(c);
    if (d >= base) return std::numeric_limits<double>::quiet_NaN();
    value = value * base + d;
  }
  return value;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t size = 0;
    if (!is_white_space(decode_at(text, begin, size))) break;
    begin += size;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    std::size_t size = 0;
    const char32_t c = decode_at(text, start, size);
    if (start + size != end || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::optional<double> decimal_value(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissa_begin = i;
  std::size_t int_digits = 0;
  std::size_t frac_digits = 0;
  // Decimal exponent of the first non-zero digit, to tell overflow from underflow.
  long long lead_exponent = 0;
  bool seen_nonzero = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (!seen_nonzero && text[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++lead_exponent;
    ++int_digits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (!seen_nonzero) {
        if (text[i] != '0') {
          seen_nonzero = true;
        } else {
          --lead_exponent;
        }
      }
      ++frac_digits;
      ++i;
    }
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    const std::size_t exp_begin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exp_begin) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const char* first = text.data() + mantissa_begin;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    value = (seen_nonzero && lead_exponent + exponent > 0) ? std::numeric_limits<double>::infinity()
                                                           : 0.0;
  } else if (ec != std::errc() || ptr != last) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

double number_text_value(std::string_view raw) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string_view text = trim_white_space(raw);
  if (text.empty()) return 0.0;
  if (text.size() >= 2 && text[0] == '0') {
    switch (text[1]) {
      case 'x':
      case 'X':
        return prefixed_integer(text.substr(2), 16);
      case 'b':
      case 'B':
        return prefixed_integer(text.substr(2), 2);
      case 'o':
      case 'O':
        return prefixed_integer(text.substr(2), 8);
      default:
        break;
    }
  }
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  for (char c : text) {
    if (is_ascii_letter(c) && c != 'e' && c != 'E') return nan;
  }
  return decimal_value(text).value_or(nan);
}

}  // namespace quillon::wave
