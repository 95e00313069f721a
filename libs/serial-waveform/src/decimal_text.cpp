/*
 * Prints floating-point numbers as plain positional decimals without an exponent. std::to_chars
 * picks the shortest digits that read back to the same value, in scientific form, and a second
 * step moves the point. append_decimal needs a finite value, while decimal_text handles NaN and
 * infinities itself.
 */
#include "quillon/serial-waveform/decimal_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace quillon::wave {

namespace {

// Rewrites the shortest scientific form "-d.ddde+XX" positionally.
void append_positional(std::string& out, std::string_view scientific) {
  std::size_t i = 0;
  if (scientific[0] == '-') {
    out.push_back('-');
    i = 1;
  }
  const std::size_t e = scientific.find('e', i);
  char digits[32];
  std::size_t n = 0;
  for (std::size_t k = i; k < e; ++k) {
    if (scientific[k] != '.') digits[n++] = scientific[k];
  }
  std::size_t exp_at = e + 1;
  // std::from_chars accepts a minus sign but not a plus sign.
  if (scientific[exp_at] == '+') ++exp_at;
  int exponent = 0;
  std::from_chars(scientific.data() + exp_at, scientific.data() + scientific.size(), exponent);
  const int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    // 5e-03 has exponent -3 and point -2, so two zeros follow "0." and the result is 0.005.
    out.append("0.");
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(digits, n);
  } else if (static_cast<std::size_t>(point) >= n) {
    // 1.5e+03 gives digits 15 and point 4, so two zeros pad it to 1500.
    out.append(digits, n);
    out.append(static_cast<std::size_t>(point) - n, '0');
  } else {
    // 1.25e+01 gives digits 125 and point 2, hence 12.5.
    out.append(digits, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits + point, n - static_cast<std::size_t>(point));
  }
}

template <class T>
void append_shortest(std::string& out, T value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  append_positional(out, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace

void append_decimal(std::string& out, float value) { append_shortest(out, value); }
void append_decimal(std::string& out, double value) { append_shortest(out, value); }

std::string decimal_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string out;
  append_decimal(out, value);
  return out;
}

}  // namespace quillon::wave
