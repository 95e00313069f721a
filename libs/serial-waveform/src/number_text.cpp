/*
 * Reads numbers from text in two grammars: strict JSON numbers at the start of a text, and looser
 * whole-text values with white space, a plus sign, bare points, 0x, 0b and 0o prefixes and
 * Infinity. scan_decimal does the decimal work for both. It tries short plain numbers first, then
 * a general scan, and leaves to std::from_chars what exact double arithmetic can't settle. Failure
 * shows as 0 bytes consumed, an empty optional or NaN, depending on the entry point.
 */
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
  // The shift keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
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
  // Steps back over at most three continuation bytes, the most a UTF-8 character has; end must be
  // above 0.
  std::size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Lies above the bases in use, so the caller's range check rejects the character.
  return 99;
}

// Takes digits only, so "0x" alone yields NaN, and so does a sign after the prefix. The value
// collects in a double, so long input loses low digits beyond 2^53 instead of overflowing an
// integer.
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
  auto ascii_space = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
  auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  // Text that starts and ends with non-space ASCII needs no decoding.
  if (text.empty() || (plain(text.front()) && !ascii_space(text.front()) && plain(text.back()) &&
                       !ascii_space(text.back()))) {
    return text;
  }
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
    // Stops at stray continuation bytes, where the decoded length doesn't reach end.
    if (start + size != end || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Scans a decimal number at the start of `text`: the JSON grammar when `json`, otherwise with an
// optional "+" and bare points (".5", "5."). Returns the bytes consumed, 0 when invalid.
std::size_t scan_decimal(std::string_view text, bool json, double& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '-' || (!json && *p == '+'))) {
    negative = *p == '-';
    ++p;
  }
  const char* const digits_begin = p;

  // The common shape first: up to 19 digits with an optional fraction and no exponent.
  {
    std::uint64_t m = 0;
    const char* q = p;
    // m may wrap on long input, but the digit count below then rejects it; 19 digits fit in 64
    // bits.
    for (; q < end && is_digit(*q); ++q) m = m * 10 + static_cast<std::uint64_t>(*q - '0');
    const auto int_digits = static_cast<std::size_t>(q - p);
    std::size_t frac_digits = 0;
    bool point = false;
    if (q < end && *q == '.') {
      point = true;
      const char* f = ++q;
      for (; q < end && is_digit(*q); ++q) m = m * 10 + static_cast<std::uint64_t>(*q - '0');
      frac_digits = static_cast<std::size_t>(q - f);
    }
    const bool json_ok =
        !json || (int_digits >= 1 && (int_digits == 1 || *p != '0') && (!point || frac_digits > 0));
    const bool exponent = q < end && (*q == 'e' || *q == 'E');
    // An m up to 2^53 converts to double exactly: 12.50 gives m = 1250 and two fraction digits, so
    // 1250 / 100 = 12.5.
    if (json_ok && !exponent && int_digits + frac_digits >= 1 && int_digits + frac_digits <= 19 &&
        m <= (std::uint64_t{1} << 53)) {
      static constexpr double k_small_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                  1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
      // Exact mantissa and exact power of ten: one correctly rounded division.
      const double value = static_cast<double>(m) / k_small_powers[frac_digits];
      out = negative ? -value : value;
      return static_cast<std::size_t>(q - text.data());
    }
  }

  // Up to 19 significant digits, scaled by 10^scale.
  std::uint64_t mantissa = 0;
  int significant = 0;
  long long scale = 0;
  long long lead = 0;  // decimal exponent of the first significant digit, plus one
  const char* const int_begin = p;
  for (; p < end && is_digit(*p); ++p) {
    const auto d = static_cast<std::uint64_t>(*p - '0');
    // Leading zeros carry no value and must not use up the 19 digits.
    if (significant == 0 && d == 0) continue;
    ++lead;
    if (significant < 19) {
      mantissa = mantissa * 10 + d;
    } else {
      // A digit that no longer fits the mantissa still raises the magnitude by ten.
      ++scale;
    }
    ++significant;
  }
  const std::size_t int_digits = static_cast<std::size_t>(p - int_begin);
  if (json && (int_digits == 0 || (int_digits > 1 && *int_begin == '0'))) return 0;
  std::size_t frac_digits = 0;
  if (p < end && *p == '.') {
    ++p;
    const char* const frac_begin = p;
    for (; p < end && is_digit(*p); ++p) {
      const auto d = static_cast<std::uint64_t>(*p - '0');
      // Zeros right after the point only shift the scale: 0.0012 ends with mantissa 12, scale -4
      // and lead -2.
      if (significant == 0 && d == 0) {
        --scale;
        --lead;
        continue;
      }
      if (significant < 19) {
        mantissa = mantissa * 10 + d;
        --scale;
      }
      ++significant;
    }
    frac_digits = static_cast<std::size_t>(p - frac_begin);
    if (json && frac_digits == 0) return 0;
  }
  if (int_digits + frac_digits == 0) return 0;
  long long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      exp_negative = *p == '-';
      ++p;
    }
    if (p == end || !is_digit(*p)) return 0;
    for (; p < end && is_digit(*p); ++p) {
      // Once the exponent reaches a billion, further digits are skipped, which prevents overflow.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
    }
    if (exp_negative) exponent = -exponent;
  }

  static constexpr double k_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const long long e10 = scale + exponent;
  double value = 0;
  // A zero stays zero whatever its exponent, as in 0e999.
  if (significant == 0) {
    value = 0;
  } else if (significant <= 19 && mantissa <= (std::uint64_t{1} << 53) && e10 >= -22 && e10 <= 22) {
    // An exact mantissa and an exact power of ten: one correctly rounded operation.
    const auto m = static_cast<double>(mantissa);
    // 1.5e3 has mantissa 15, scale -1 and exponent 3, so e10 is 2 and the value is 15 * 100 =
    // 1500.
    value = e10 < 0 ? m / k_powers[-e10] : m * k_powers[e10];
  } else {
    // Starts after the sign because std::from_chars rejects a plus.
    const auto [ptr, ec] = std::from_chars(digits_begin, p, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
      // std::from_chars reports overflow and underflow alike, and the sign of the decimal
      // magnitude tells them apart: 1e400 becomes infinity, 1e-400 becomes 0.
      value = lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ptr != p) {
      return 0;
    }
  }
  out = negative ? -value : value;
  return static_cast<std::size_t>(p - text.data());
}

}  // namespace

// Accepts the text only when all of it is one number; "1.5a" gives nullopt.
std::optional<double> decimal_value(std::string_view text) {
  double value = 0;
  if (text.empty() || scan_decimal(text, false, value) != text.size()) return std::nullopt;
  return value;
}

// Returns the length of the number and leaves checking what follows it to the caller.
std::size_t scan_json_number(std::string_view text, double& value) {
  return scan_decimal(text, true, value);
}

// Blank text counts as 0 and unreadable text as NaN. The prefixes are tested only at the start, so
// "0x1F" gives 31 while "-0x1F" gives NaN.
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
  // Any other letter than an exponent's "e" fails the decimal grammar as well.
  return decimal_value(text).value_or(nan);
}

}  // namespace quillon::wave
