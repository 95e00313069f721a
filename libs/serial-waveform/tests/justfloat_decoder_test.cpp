/*
 * Exercises the binary JustFloat protocol, where a frame is a run of 4-byte floats closed by the
 * tail 00 00 80 7F. The decoder collects bytes until a tail, then checks the segment and its value
 * count. The first accepted frame locks the count, so the order in which frames are fed matters
 * within a test. Resynchronizing drops one segment and the lock.
 */
#include <limits>

#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_decoder.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::append;
using test::bytes;
using test::justfloat;
using test::values;

// Joins the frames of all chunks. The decoder comes in by reference, so the caller can still
// inspect what it has buffered.
std::vector<DecodedFrame> feed_all(WaveDecoder& decoder,
                                   const std::vector<std::vector<std::uint8_t>>& chunks) {
  std::vector<DecodedFrame> frames;
  for (const auto& chunk : chunks) {
    for (auto& f : decoder.feed(chunk)) frames.push_back(std::move(f));
  }
  return frames;
}

TEST(JustFloat, DecodesFramesAndSplitTails) {
  const auto frame = justfloat({1.5f, -2.0f});
  // Cuts through the middle of the tail, so the decoder must recognize it across two calls.
  const std::vector<std::uint8_t> head(frame.begin(), frame.end() - 2);  // ... 00 00 | 80 7F
  const std::vector<std::uint8_t> rest(frame.end() - 2, frame.end());
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> chunks;
  };
  std::vector<std::uint8_t> whole_two = frame;
  append(whole_two, frame);
  const Case cases[] = {
      {"whole", {frame}},
      {"tail split 00 00 | 80 7F", {head, rest}},
      {"byte by byte",
       [&] {
         std::vector<std::vector<std::uint8_t>> one;
         // One-byte chunks put a call boundary at every position, inside the values as well as the
         // tail.
         for (auto b : frame) one.push_back({b});
         return one;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveDecoder decoder(Protocol::justfloat);
    EXPECT_EQ(feed_all(decoder, c.chunks), (std::vector{values({1.5, -2.0})}));
    EXPECT_EQ(decoder.buffered(), 0u);
  }
  WaveDecoder decoder(Protocol::justfloat);
  EXPECT_EQ(decoder.feed(whole_two), (std::vector{values({1.5, -2.0}), values({1.5, -2.0})}));
}

// A single damaged frame can have a wrong count, so a new count must arrive three times in a row
// before the lock moves. The first two are lost, not delivered later: of the three frames with
// four values only 5, 6, 7, 8 comes out.
TEST(JustFloat, LengthLockNeedsThreeFramesOfANewCount) {
  WaveDecoder decoder(Protocol::justfloat);
  std::vector<DecodedFrame> got;
  auto push = [&](std::initializer_list<float> v) {
    for (auto& f : decoder.feed(justfloat(v))) got.push_back(std::move(f));
  };
  push({1, 2, 3});
  push({1, 2, 3, 4});  // dropped
  push({1, 2, 3, 4});  // dropped
  push({5, 6, 7, 8});  // third in a row: accepted
  push({9, 9, 9});     // first of the old count again: dropped
  push({1, 1, 1, 1});
  EXPECT_EQ(got, (std::vector{values({1, 2, 3}), values({5, 6, 7, 8}), values({1, 1, 1, 1})}));
}

TEST(JustFloat, LockedCountInBetweenResetsTheWatchedOne) {
  WaveDecoder decoder(Protocol::justfloat);
  std::size_t four = 0;
  // The counts run 3, 4, 4, 3, 4, 4. The locked count in the middle restarts the tally, so four
  // values never appear three times in a row.
  for (auto v : {justfloat({1, 2, 3}), justfloat({1, 2, 3, 4}), justfloat({1, 2, 3, 4}),
                 justfloat({1, 2, 3}), justfloat({1, 2, 3, 4}), justfloat({1, 2, 3, 4})}) {
    for (const auto& f : decoder.feed(v)) four += f.values.size() == 4;
  }
  EXPECT_EQ(four, 0u);
}

TEST(JustFloat, IgnoresSegmentsThatAreNotWholeFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> segment;
  };
  // Six bytes are not a multiple of four, so they cannot be whole floats.
  std::vector<std::uint8_t> six{1, 2, 3, 4, 5, 6};
  append(six, test::k_tail);
  // Infinity is tested as negative because positive infinity, 7F800000 stored low byte first, has
  // the same bytes as the tail and would end the segment.
  const Case cases[] = {
      {"6 bytes", six},
      {"empty", test::k_tail},
      {"negative infinity", justfloat({1, -inf})},
      {"NaN", justfloat({nan, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveDecoder decoder(Protocol::justfloat);
    // This frame sets the lock to two values, which the checks after the odd segment rely on.
    ASSERT_EQ(decoder.feed(justfloat({1, 2})).size(), 1u);
    EXPECT_TRUE(decoder.feed(c.segment).empty());
    // The lock is undisturbed: two-value frames still pass, and a 3-value one does not.
    EXPECT_EQ(decoder.feed(justfloat({3, 4})), (std::vector{values({3, 4})}));
    // A decoder that had lost its lock would accept this frame.
    EXPECT_TRUE(decoder.feed(justfloat({1, 2, 3})).empty());
  }
}

TEST(JustFloat, DropsTheFirstSegmentAfterOpen) {
  WaveDecoder decoder(Protocol::justfloat);
  decoder.resync_for_open();
  std::vector<std::uint8_t> stream{0x12, 0x34};  // the end of a frame sent before the open
  append(stream, test::k_tail);
  append(stream, justfloat({7}));
  // Skipping ends at the first tail, so the frame directly behind it is delivered.
  EXPECT_EQ(decoder.feed(stream), (std::vector{values({7})}));
}

TEST(JustFloat, ResyncForgetsTheLengthLock) {
  WaveDecoder decoder(Protocol::justfloat);
  ASSERT_EQ(decoder.feed(justfloat({1, 2, 3})).size(), 1u);
  decoder.resync_for_open();
  std::vector<std::uint8_t> stream = test::k_tail;
  // The bare tail ends the skipped segment. With the old lock of three still in place, this frame
  // of one value would be dropped.
  append(stream, justfloat({1}));
  EXPECT_EQ(decoder.feed(stream), (std::vector{values({1})}));
}

TEST(JustFloat, DiscardsAnUnterminatedRemainderAboveTheLimit) {
  WaveDecoder decoder(Protocol::justfloat);
  std::vector<std::uint8_t> noise(JustFloatDecoder::k_remainder_limit, 0x11);
  // Noise of exactly the limit is kept, since a tail could still follow; the next byte discards
  // all of it.
  EXPECT_TRUE(decoder.feed(noise).empty());
  EXPECT_EQ(decoder.buffered(), JustFloatDecoder::k_remainder_limit);
  EXPECT_TRUE(decoder.feed(bytes("\x11")).empty());
  EXPECT_EQ(decoder.buffered(), 0u);
  // Decoding goes on with the next bytes: the first segment is the noise's end.
  EXPECT_EQ(decoder.feed(justfloat({2})), (std::vector{values({2})}));
}

}  // namespace
}  // namespace quillon::wave
