/*
 * Pins the decimal texts of floats and doubles: the shortest digits that read back as the same
 * value, written out without an exponent.
 */
#include "quillon/serial-waveform/decimal_text.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace quillon::wave {
namespace {

std::string of_float(float v) {
  std::string out;
  append_decimal(out, v);
  return out;
}

TEST(DecimalText, ShortestFloatTextsWithoutExponent) {
  struct Case {
    float value;
    const char* text;
  };
  // The float type decides the digits: 0.1f widened to double would need 0.10000000149011612.
  // Negative zero keeps its sign, and the smallest subnormal, about 1.4e-45, shortens to 1e-45.
  const Case cases[] = {
      {0.1f, "0.1"},
      {3.0f, "3"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1e-7f, "0.0000001"},
      {1e30f, "1000000000000000000000000000000"},
      {16777216.0f, "16777216"},
      {123.456f, "123.456"},
      {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
      {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(of_float(c.value), c.text);
  }
}

// Doubles follow the same rule with their own precision, and the non-finite values become words
// instead of digits.
TEST(DecimalText, ShortestDoubleTextsAndNonFinite) {
  EXPECT_EQ(decimal_text(0.1), "0.1");
  EXPECT_EQ(decimal_text(-1.0), "-1");
  EXPECT_EQ(decimal_text(1e21), "1000000000000000000000");
  EXPECT_EQ(decimal_text(1.5e-10), "0.00000000015");
  EXPECT_EQ(decimal_text(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(decimal_text(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(decimal_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace quillon::wave
