/*
 * Checks number_text_value, which turns a whole text into a double or NaN, and trim_white_space,
 * which strips white space from both ends. Both take UTF-8, so a no-break space is the two bytes
 * C2 A0 here.
 */
#include "quillon/serial-waveform/number_text.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillon::wave {
namespace {

constexpr double k_inf = std::numeric_limits<double>::infinity();
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// NaN never equals itself and -0 equals 0, so plain equality would fail on the first and miss a
// wrong sign on the second.
void expect_same(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
  }
}

TEST(NumberText, FollowsTheRule) {
  struct Case {
    const char* text;
    double expected;
  };
  // Blank text is 0, not an error. A sign is allowed before decimals and Infinity but not before
  // 0x, 0b or 0o. Words are case-sensitive, and trailing characters spoil the whole text. Values
  // out of range become infinity or a zero that keeps its sign, while 4e-324 rounds to the
  // smallest subnormal.
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {" 7 ", 7},
      {"\t-3.5\r", -3.5},
      {"1.25", 1.25},
      {"-3.40", -3.4},
      {"+2", 2},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2.5e+1", 25},
      {"007", 7},
      {"-0", -0.0},
      {"0x10", 16},
      {"0XfF", 255},
      {"0b11", 3},
      {"0B101", 5},
      {"0o17", 15},
      {"0O7", 7},
      {"0x", k_nan},
      {"0b2", k_nan},
      {"0o8", k_nan},
      {"0x1g", k_nan},
      {"-0x10", k_nan},
      {"+0x10", k_nan},
      {"0x 1", k_nan},
      {"Infinity", k_inf},
      {"+Infinity", k_inf},
      {"-Infinity", -k_inf},
      {" Infinity ", k_inf},
      {"infinity", k_nan},
      {"inf", k_nan},
      {"nan", k_nan},
      {"NaN", k_nan},
      {"1e", k_nan},
      {"e5", k_nan},
      {".", k_nan},
      {"-", k_nan},
      {"1.2.3", k_nan},
      {"1,2", k_nan},
      {"--1", k_nan},
      {"1 2", k_nan},
      {"12a", k_nan},
      {"1e400", k_inf},
      {"-1e400", -k_inf},
      {"1e-400", 0},
      {"-1e-400", -0.0},
      {"4e-324", 4.9406564584124654e-324},
      {"0.1", 0.1},
      {"123456789012345678901234567890", 1.2345678901234568e+29},
      {"\xC2\xA0"
       "5\xE2\x80\x83",
       5},  // no-break space, em space
      {"\xC3\xA9", k_nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expect_same(number_text_value(c.text), c.expected);
  }
}

TEST(NumberText, HexDigitsAccumulateInDouble) {
  // These digits exceed what a double holds exactly: 2^64 - 1 rounds to 2^64, on both sides of the
  // comparison. The 70 binary ones below would not even fit a 64-bit integer.
  EXPECT_EQ(number_text_value("0xFFFFFFFFFFFFFFFF"), 18446744073709551615.0);
  EXPECT_EQ(number_text_value("0b" + std::string(70, '1')), std::ldexp(1.0, 70) - 1);
}

TEST(TrimWhiteSpace, RemovesUnicodeSpaceOnly) {
  EXPECT_EQ(trim_white_space(" \t\r\n x y \x0B\x0C"), "x y");
  EXPECT_EQ(trim_white_space("\xC2\x85"
                             "a"),
            "a");  // U+0085
  // U+001F is a control character without the Unicode white space property, so it stays. The
  // literals are split because the letter a is a hex digit.
  EXPECT_EQ(trim_white_space("\x1F"
                             "a"),
            "\x1F"
            "a");
  EXPECT_EQ(trim_white_space("\xE3\x80\x80"), "");  // U+3000
}

}  // namespace
}  // namespace quillon::wave
