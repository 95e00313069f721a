/*
 * Feeds text lines to a WaveDecoder fixed to FireWater and compares the frames it returns. A line
 * yields a frame once its LF arrives, so the decoder keeps the unfinished rest between calls, up
 * to a limit.
 */
#include <limits>

#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_decoder.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::bytes;
using test::values;

constexpr double k_inf = std::numeric_limits<double>::infinity();

TEST(FireWater, LinesToFrames) {
  struct Case {
    const char* line;
    std::vector<DecodedFrame> frames;
  };
  // An empty value counts as 0, but one value that is not a number rejects the whole line, as in
  // "ch:1,x". The literals around \xA0 are split because the hex escape would otherwise swallow
  // the digit 3.
  const Case cases[] = {
      {"ch:1.25,-3.40\n", {values({1.25, -3.4})}},
      {"$1.25,-3.40\n", {values({1.25, -3.4})}},
      {"data: 1, 2 \r\n", {values({1, 2})}},
      {":5\n", {values({5})}},
      {"ch:1,,2\n", {values({1, 0, 2})}},
      {"ch:1,\n", {values({1, 0})}},
      {"ch:\n", {values({0})}},
      {"$\n", {values({0})}},
      {"$0x10,0b11,0o17\n", {values({16, 3, 15})}},
      {"ch:Infinity\n", {values({k_inf})}},
      {"ch:-0x10\n", {}},
      {"a:b:c\n", {}},
      {"ch:1,x\n", {}},
      {"1,2,3\n", {}},
      {"\n", {}},
      {"  $4\t\n", {values({4})}},
      {"ch\xA0:\xA0"
       "3\xA0\n",
       {values({3})}},  // no-break spaces trim
      {"ch:1\nch:2\n", {values({1}), values({2})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WaveDecoder decoder(Protocol::firewater);
    EXPECT_EQ(decoder.feed(bytes(c.line)), c.frames);
  }
}

TEST(FireWater, LinesSplitAcrossChunks) {
  WaveDecoder decoder(Protocol::firewater);
  EXPECT_TRUE(decoder.feed(bytes("ch:1.")).empty());
  EXPECT_TRUE(decoder.feed(bytes("5,2")).empty());
  // The LF completes "ch:1.5,2", and "ch:3" after it must stay buffered until the next call brings
  // its own LF.
  EXPECT_EQ(decoder.feed(bytes("\r\nch:3")), (std::vector{values({1.5, 2})}));
  EXPECT_EQ(decoder.feed(bytes("\n")), (std::vector{values({3})}));
  EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(FireWater, DropsTheFirstLineAfterOpen) {
  WaveDecoder decoder(Protocol::firewater);
  decoder.resync_for_open();
  EXPECT_TRUE(decoder.feed(bytes("ch:9,9\n")).empty());
  EXPECT_EQ(decoder.feed(bytes("ch:1.25,-3.40\n")), (std::vector{values({1.25, -3.4})}));
}

TEST(FireWater, DiscardsAnUnterminatedLineAboveTheLimit) {
  WaveDecoder decoder(Protocol::firewater);
  const std::string long_line(FireWaterDecoder::k_remainder_limit, '1');
  // The prefix makes this three bytes longer than the limit, so everything is discarded. The
  // second decoder below holds exactly the limit and keeps it.
  EXPECT_TRUE(decoder.feed(bytes("ch:" + long_line)).empty());
  EXPECT_EQ(decoder.buffered(), 0u);
  EXPECT_TRUE(decoder.feed(bytes("2\n")).empty());  // "2" alone has no prefix
  EXPECT_EQ(decoder.feed(bytes("ch:2\n")), (std::vector{values({2})}));

  WaveDecoder at_limit(Protocol::firewater);
  EXPECT_TRUE(at_limit.feed(bytes("ch:" + long_line.substr(3))).empty());
  EXPECT_EQ(at_limit.buffered(), FireWaterDecoder::k_remainder_limit);
}

}  // namespace
}  // namespace quillon::wave
