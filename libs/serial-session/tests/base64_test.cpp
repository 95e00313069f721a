/*
 * Checks append_base64 and decode_base64 against fixed texts, then against a slow bitwise encoder
 * over many lengths, and checks that malformed text decodes to nullopt.
 */
#include "quillon/serial-session/base64.hpp"

#include <random>

#include <gtest/gtest.h>

namespace quillon::session {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Bit by bit, as the definition reads: the reference the table-driven encoder is held to.
std::string reference_base64(const Bytes& bytes) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t bits = 0;
  std::uint32_t acc = 0;
  for (std::uint8_t b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(alphabet[(acc >> bits) & 63]);
    }
  }
  // Fills the last group with zero bits. For "f" (0x66) the loop emits 011001 = 25, Z; the
  // remaining 10 becomes 100000 = 32, g, and two = signs complete Zg==.
  if (bits > 0) out.push_back(alphabet[(acc << (6 - bits)) & 63]);
  while (out.size() % 4 != 0) out.push_back('=');
  return out;
}

TEST(Base64, KnownTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    SCOPED_TRACE(plain);
    std::string out = "x";  // appends after what is there
    append_base64(out, bytes_of(plain));
    EXPECT_EQ(out, std::string("x") + coded);
    EXPECT_EQ(decode_base64(coded), bytes_of(plain));
  }
}

TEST(Base64, MatchesTheReferenceForRandomBytesOfEveryLength) {
  std::mt19937 random(7);
  // Lengths 0 to 699 cover all three remainders modulo 3, and the fixed seed repeats the same
  // bytes on each run.
  for (std::size_t length = 0; length < 700; ++length) {
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    std::string out;
    append_base64(out, bytes);
    ASSERT_EQ(out, reference_base64(bytes)) << "length " << length;
    ASSERT_EQ(decode_base64(out), bytes) << "length " << length;
  }
  // 256 leaves remainder 1 modulo 3, so over three rounds each byte value lands in each position
  // of a 3-byte group.
  Bytes all(256 * 3);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i % 256);
  std::string out;
  append_base64(out, all);
  EXPECT_EQ(out, reference_base64(all));
}

TEST(Base64, RefusesMalformedText) {
  // In order: wrong length, too much padding, a sign outside the alphabet, text after padding,
  // leading padding, the URL-safe minus.
  for (const char* text : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg=", "Zm-v"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decode_base64(text), std::nullopt);
  }
}

}  // namespace
}  // namespace quillon::session
