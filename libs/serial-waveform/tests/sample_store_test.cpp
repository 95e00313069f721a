/*
 * Follows frames into a SampleStore, which spreads their values over channels and gives every
 * stored frame one stream index. Positional values go to channels by place and named ones by key,
 * and missing channels are created on the way. All channels end at the same index because a
 * channel without a value in a frame receives NaN. The revision counts stored frames, pauses and
 * clears alike.
 */
#include "quillon/serial-waveform/sample_store.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::named;
using test::values;

// The stored sample of channel `c` at stream index `i`, NaN outside its range.
double at(const SampleStore& store, std::size_t c, std::uint64_t i) {
  const WaveChannel& ch = store.channels().at(c);
  if (i < ch.base() || i >= ch.end()) return std::nan("");
  return ch.sample(i);
}

TEST(SampleStore, LateChannelsStartAtTheCurrentIndex) {
  SampleStore store;
  ASSERT_TRUE(store.append(values({1, 2})));
  ASSERT_TRUE(store.append(values({3, 4})));
  ASSERT_TRUE(store.append(values({5, 6, 7})));
  ASSERT_TRUE(store.append(values({8})));
  ASSERT_EQ(store.channels().size(), 3u);
  EXPECT_EQ(store.channels()[0].base(), 0u);
  EXPECT_EQ(store.channels()[1].base(), 0u);
  // Two frames came before the first third value, so this channel begins at index 2 rather than
  // being filled up from 0.
  EXPECT_EQ(store.channels()[2].base(), 2u);
  for (const auto& ch : store.channels()) EXPECT_EQ(ch.end(), 4u);
  EXPECT_EQ(store.channels()[2].settings().name, "CH3");
  EXPECT_EQ(store.channels()[2].settings().color, "#31975c");
  EXPECT_FALSE(store.channels()[2].protocol_key());
  EXPECT_EQ(at(store, 0, 3), 8);
  EXPECT_TRUE(std::isnan(at(store, 1, 3)));
  EXPECT_TRUE(std::isnan(at(store, 2, 3)));
  // This channel holds 2, 4, 6 and a gap.
  EXPECT_EQ(store.channels()[1].count(), 3u);  // NaN is not counted
  EXPECT_EQ(store.next_sample(), 4u);
  EXPECT_EQ(store.revision(), 4u);
}

TEST(SampleStore, NamedValuesFindTheirChannelByKey) {
  SampleStore store;
  ASSERT_TRUE(store.append(named({25.5}, {"temp"})));
  ASSERT_TRUE(store.append(named({1200}, {"rpm"})));
  // The keys come in the opposite order of the channels, so storing by position would swap the two
  // values.
  ASSERT_TRUE(store.append(named({3000, 26}, {"rpm", "temp"})));
  ASSERT_EQ(store.channels().size(), 2u);
  EXPECT_EQ(store.channels()[0].protocol_key(), "temp");
  EXPECT_EQ(store.channels()[0].settings().name, "temp");
  EXPECT_EQ(store.channels()[1].protocol_key(), "rpm");
  EXPECT_EQ(store.channels()[1].base(), 1u);
  EXPECT_TRUE(std::isnan(at(store, 0, 1)));
  EXPECT_EQ(at(store, 0, 2), 26);
  EXPECT_EQ(at(store, 1, 2), 3000);
  // Positional values still go by position.
  ASSERT_TRUE(store.append(values({1, 2, 3})));
  EXPECT_EQ(at(store, 1, 3), 2);
  EXPECT_EQ(store.channels()[2].settings().name, "CH3");
}

TEST(SampleStore, IgnoresEmptyFramesAndFramesWhilePaused) {
  SampleStore store;
  // An empty frame takes no index and leaves the revision alone, as the value of 1 after the pause
  // shows.
  EXPECT_FALSE(store.append(values({})));
  store.set_paused(true);
  EXPECT_FALSE(store.append(values({1})));
  EXPECT_TRUE(store.channels().empty());
  EXPECT_EQ(store.revision(), 1u);  // the pause itself
  store.set_paused(false);
  EXPECT_TRUE(store.append(values({1})));
  EXPECT_EQ(store.next_sample(), 1u);
}

TEST(SampleStore, RetainsTheNewestSamplesAndKeepsStatisticsOfAll) {
  SampleStore store;
  // One frame more than the ring holds, so exactly the first sample, -5, is pushed out.
  const std::size_t frames = SampleRing::k_capacity + 1;
  ASSERT_TRUE(store.append(values({-5})));
  for (std::size_t i = 1; i < frames; ++i) ASSERT_TRUE(store.append(values({double(i % 7)})));
  const WaveChannel& ch = store.channels()[0];
  EXPECT_EQ(ch.samples().size(), SampleRing::k_capacity);
  EXPECT_EQ(ch.base(), 1u);
  EXPECT_EQ(ch.end(), frames);
  // The -5 is no longer stored, so the minimum cannot come from a scan of the ring; it is kept as
  // samples arrive.
  EXPECT_EQ(ch.min(), -5);
  EXPECT_EQ(ch.max(), 6);
  EXPECT_EQ(ch.count(), frames);
  EXPECT_EQ(ch.sample(1), 1);
  EXPECT_EQ(ch.sample(frames - 1), double((frames - 1) % 7));
  // Floats take 4 bytes each, which leaves a quarter byte per sample for everything else the ring
  // allocates.
  EXPECT_LT(ch.samples().memory_bytes(), SampleRing::k_capacity * 4.25);
}

TEST(SampleStore, CapsTheChannelCountAndCountsWhatItDrops) {
  SampleStore store;
  ASSERT_TRUE(store.append(values(std::vector<double>(100, 1.0))));
  EXPECT_EQ(store.channels().size(), SampleStore::k_max_channels);
  EXPECT_EQ(store.dropped_values(), 100 - SampleStore::k_max_channels);
  for (int i = 0; i < 10; ++i) {
    // Each key is new and no channel is free, so the value is dropped and counted, yet append
    // still returns true.
    ASSERT_TRUE(store.append(named({1}, {"key" + std::to_string(i)})));
  }
  EXPECT_EQ(store.channels().size(), SampleStore::k_max_channels);
  EXPECT_EQ(store.dropped_values(), 100 - SampleStore::k_max_channels + 10);
}

TEST(SampleStore, ClearRestartsIndicesAndKeys) {
  SampleStore store;
  ASSERT_TRUE(store.append(named({1}, {"a"})));
  store.set_paused(true);
  store.clear();
  EXPECT_TRUE(store.channels().empty());
  EXPECT_EQ(store.next_sample(), 0u);
  EXPECT_EQ(store.generation(), 1u);
  // One step each for the append, the pause and the clear: clearing continues the revision instead
  // of resetting it, so observers can notice the change.
  EXPECT_EQ(store.revision(), 3u);
  EXPECT_TRUE(store.paused());
  store.set_paused(false);
  ASSERT_TRUE(store.append(named({2}, {"b"})));
  // The old key is gone, so "b" takes the first channel and starts at index 0.
  EXPECT_EQ(store.channels()[0].protocol_key(), "b");
  EXPECT_EQ(store.channels()[0].base(), 0u);
}

}  // namespace
}  // namespace quillon::wave
