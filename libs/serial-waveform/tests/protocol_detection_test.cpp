/*
 * Covers a WaveDecoder that starts without a fixed protocol and picks one from the data. Bytes are
 * staged until an LF, a closed brace pair or a JustFloat tail decides, then handed to the chosen
 * decoder in the same call. Resynchronizing returns it to the undecided state.
 */
#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_decoder.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::append;
using test::bytes;
using test::justfloat;
using test::values;

TEST(AutoDetection, DecidesFromTheFirstData) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> chunks;
    std::optional<Protocol> detected;
  };
  std::vector<std::uint8_t> binary{0x01, 0x02, 0x03};
  std::vector<std::uint8_t> binary_then_tail = binary;
  append(binary_then_tail, test::k_tail);
  // A control byte marks the data as binary, after which only a tail decides: the later LF and
  // brace change nothing. Text with an open brace waits for the closing one, even past an LF.
  const Case cases[] = {
      {"FireWater line", {bytes("ch:1.25,-3.40\n")}, Protocol::firewater},
      {"text without LF", {bytes("ch:1.25")}, std::nullopt},
      {"JSON object", {bytes("{\"v\":[1]}")}, Protocol::json},
      {"brace without close", {bytes("{\"v\":[1]\n")}, std::nullopt},
      {"brace then close later", {bytes("{\"v\":"), bytes("[1]}")}, Protocol::json},
      {"JustFloat tail", {justfloat({1})}, Protocol::justfloat},
      {"tail split over chunks", {{0x05, 0x00, 0x00}, {0x80, 0x7F}}, Protocol::justfloat},
      {"control byte without tail", {binary, bytes("\n}")}, std::nullopt},
      {"control byte then tail", {binary_then_tail}, Protocol::justfloat},
      {"tab CR LF are text", {bytes("a\t1\r\n")}, Protocol::firewater},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveDecoder decoder;
    for (const auto& chunk : c.chunks) (void)decoder.feed(chunk);
    EXPECT_EQ(decoder.detected(), c.detected);
    // While nothing is detected, FireWater is reported as the active protocol.
    EXPECT_EQ(decoder.active_protocol(), c.detected.value_or(Protocol::firewater));
  }
}

TEST(AutoDetection, ControlByteBeyondTheWindowDoesNotCount) {
  WaveDecoder decoder;
  // The text fills offsets 0 to 1023, which puts the control byte at offset 1024, just outside the
  // inspected start. Inside it, the byte would prevent the LF from deciding.
  std::string text = "ch:" + std::string(1021, '1');
  text += '\x01';
  text += "\n";
  (void)decoder.feed(bytes(text));
  EXPECT_EQ(decoder.detected(), Protocol::firewater);
}

TEST(AutoDetection, DecodesWithinTheSameCallAndSkipsAfterOpen) {
  WaveDecoder fresh;
  EXPECT_EQ(fresh.feed(bytes("ch:1.25,-3.40\n")), (std::vector{values({1.25, -3.4})}));

  WaveDecoder opened;
  opened.resync_for_open();
  // The skip requested before detection must carry over to the decoder chosen later, so the line
  // that reveals the protocol is itself dropped.
  EXPECT_TRUE(opened.feed(bytes("ch:1.25,-3.40\n")).empty());
  EXPECT_EQ(opened.feed(bytes("ch:1.25,-3.40\n")), (std::vector{values({1.25, -3.4})}));

  WaveDecoder json;
  json.resync_for_open();  // JSON has no partial frame to skip
  EXPECT_EQ(json.feed(bytes("{\"v\":[2]}")), (std::vector{values({2})}));
}

TEST(AutoDetection, BinaryWithoutTailStaysBounded) {
  WaveDecoder decoder;
  // Forty of these chunks make 2,621,440 bytes without a decision, so old bytes have to be cut
  // off. The newest must survive the cut, or the tail fed in two parts below would not be
  // recognized.
  const std::vector<std::uint8_t> chunk(65536, 0x01);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(decoder.feed(chunk).empty());
  EXPECT_FALSE(decoder.detected());
  EXPECT_LE(decoder.buffered(), ProtocolDetector::k_staging_limit);
  // A tail split across the truncation point is still found.
  (void)decoder.feed(std::vector<std::uint8_t>{0x00, 0x00, 0x80});
  (void)decoder.feed(std::vector<std::uint8_t>{0x7F});
  EXPECT_EQ(decoder.detected(), Protocol::justfloat);
}

TEST(AutoDetection, ResyncForgetsTheDetectedProtocolButKeepsTheMode) {
  WaveDecoder decoder;
  (void)decoder.feed(bytes("ch:1\n"));
  ASSERT_EQ(decoder.detected(), Protocol::firewater);
  decoder.resync_for_open();
  EXPECT_EQ(decoder.detected(), std::nullopt);
  EXPECT_EQ(decoder.mode(), Protocol::auto_detect);
  EXPECT_EQ(decoder.buffered(), 0u);

  // With a fixed protocol, resynchronizing has no choice to forget.
  WaveDecoder fixed(Protocol::json);
  fixed.resync_for_open();
  EXPECT_EQ(fixed.mode(), Protocol::json);
  EXPECT_EQ(fixed.active_protocol(), Protocol::json);
}

}  // namespace
}  // namespace quillon::wave
