/*
 * Drives WaveState through its public calls and checks the summaries, cursor values and errors
 * that come back. Many expectations rest on two counters. The revision goes up by one for a stored
 * frame, a channel edit, a pause switch and a clear; the generation goes up for a clear and for a
 * change to another protocol. A refused call must leave the state as it was. The last test feeds
 * and queries from two threads at once.
 */
#include "quillon/serial-waveform/wave_state.hpp"

#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

using test::bytes;

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double k_inf = std::numeric_limits<double>::infinity();

TEST(WaveState, StartsEmptyInAutoMode) {
  WaveState state;
  const WaveSummary s = state.summary();
  EXPECT_EQ(s.generation, 0u);
  EXPECT_EQ(s.revision, 0u);
  EXPECT_EQ(s.protocol, Protocol::auto_detect);
  EXPECT_EQ(s.detected, std::nullopt);
  EXPECT_FALSE(s.paused);
  EXPECT_TRUE(s.channels.empty());
}

TEST(WaveState, SummaryRecordsCarryStatisticsAndTheLatestSample) {
  WaveState state;
  // The first channel gets 1, 3, -2 and the second 5, infinity and, as the last line is short,
  // NaN. The mean of the first is 2 / 3.
  EXPECT_EQ(state.feed(bytes("ch:1,5\nch:3,Infinity\nch:-2\n")), 3u);
  const WaveSummary s = state.summary();
  EXPECT_EQ(s.detected, Protocol::firewater);
  EXPECT_EQ(s.revision, 3u);
  ASSERT_EQ(s.channels.size(), 2u);
  const ChannelRecord& first = s.channels[0];
  EXPECT_FALSE(first.protocol_key);
  EXPECT_EQ(first.name, "CH1");
  EXPECT_EQ(first.color, "#2784cc");
  EXPECT_TRUE(first.visible);
  EXPECT_EQ(first.gain, 1);
  EXPECT_EQ(first.offset, 0);
  EXPECT_EQ(first.base, 0u);
  EXPECT_EQ(first.end, 3u);
  EXPECT_EQ(first.min, -2);
  EXPECT_EQ(first.max, 3);
  EXPECT_EQ(first.mean, 2.0 / 3.0);
  EXPECT_EQ(first.last, -2);
  const ChannelRecord& second = s.channels[1];
  EXPECT_EQ(second.color, "#dc5959");
  // The NaN and the infinity don't disturb the minimum, while a result that is itself not finite
  // is reported as absent.
  EXPECT_EQ(second.min, 5);
  EXPECT_EQ(second.max, std::nullopt);   // infinite
  EXPECT_EQ(second.mean, std::nullopt);  // infinite
  EXPECT_EQ(second.last, std::nullopt);  // NaN
}

TEST(WaveState, NamedChannelsFromJson) {
  WaveState state;
  (void)state.feed(bytes(R"({"ch":{"temp":25.5}}{"ch":{"rpm":1200}})"));
  const WaveSummary s = state.summary();
  ASSERT_EQ(s.channels.size(), 2u);
  EXPECT_EQ(s.channels[0].protocol_key, "temp");
  EXPECT_EQ(s.channels[0].name, "temp");
  EXPECT_EQ(s.channels[1].protocol_key, "rpm");
  // "rpm" first appears in the second frame, so its samples begin at index 1 and not at 0.
  EXPECT_EQ(s.channels[1].base, 1u);
  EXPECT_EQ(s.channels[0].last, std::nullopt);  // temp got NaN at index 1
  const auto cursor = state.cursor(1);
  ASSERT_TRUE(cursor.ok());
  // One entry per channel in channel order, empty where the sample is NaN.
  EXPECT_EQ(cursor.value(), (std::vector<std::optional<double>>{std::nullopt, 1200}));
}

TEST(WaveState, CursorRoundsHalvesAwayFromZero) {
  WaveState state;
  (void)state.feed(bytes("ch:10\nch:11\nch:12\nch:13,1\n"));
  ASSERT_TRUE(state.edit_channel(0, {"", "#2784cc", false, 2, 1}).ok());  // invisible too
  struct Case {
    double sample;
    std::vector<std::optional<double>> values;
  };
  // Sample 2.5 rounds to 3, where the raw 13 gives 13 * 2 + 1 = 27. Sample 2.49 rounds to 2 and
  // gives 25, and the second channel, which starts at index 3, has nothing there. 3.5 rounds to 4,
  // past the end, which is an empty answer and no error. Negative zero counts as 0.
  const Case cases[] = {
      {2.5, {27, 1}},
      {2.49, {25, std::nullopt}},
      {0, {21, std::nullopt}},
      {3, {27, 1}},
      {3.4, {27, 1}},
      {3.5, {std::nullopt, std::nullopt}},
      {1e300, {std::nullopt, std::nullopt}},
      {-0.0, {21, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const auto got = state.cursor(c.sample);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), c.values);
  }
}

TEST(WaveState, CursorRefusesNegativeAndNonFiniteSamples) {
  WaveState state;
  struct Case {
    double sample;
    const char* detail;
  };
  // -0.25 would round to 0, so the sign has to be checked before rounding. The detail carries the
  // refused number as text.
  const Case cases[] = {
      {-1, "-1"}, {-0.25, "-0.25"}, {k_nan, "NaN"}, {k_inf, "Infinity"}, {-k_inf, "-Infinity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const auto got = state.cursor(c.sample);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), (Error{"error.wave.viewport", c.detail}));
  }
}

TEST(WaveState, ChannelEditsAreValidatedFirst) {
  WaveState state;
  (void)state.feed(bytes("ch:1,2\n"));
  const WaveSummary before = state.summary();
  struct Case {
    const char* name;
    std::int64_t index;
    ChannelEdit edit;
    const char* detail;
  };
  // Apart from the fault under test each edit is valid and carries the name "x", so a field
  // applied before the checks are done would show in the names below. "1122334" has the right
  // length and lacks only the #; "#11223g" fails only at its last digit.
  const Case cases[] = {
      {"index = count", 2, {"x", "#112233", true, 1, 0}, "2"},
      {"negative index", -1, {"x", "#112233", true, 1, 0}, "-1"},
      {"gain 0", 1, {"x", "#112233", true, 0, 0}, "1"},
      {"gain -0", 1, {"x", "#112233", true, -0.0, 0}, "1"},
      {"gain NaN", 1, {"x", "#112233", true, k_nan, 0}, "1"},
      {"gain infinite", 1, {"x", "#112233", true, k_inf, 0}, "1"},
      {"offset infinite", 0, {"x", "#112233", true, 1, -k_inf}, "0"},
      {"colour ends in g", 0, {"x", "#11223g", true, 1, 0}, "0"},
      {"colour too short", 0, {"x", "#11223", true, 1, 0}, "0"},
      {"colour without #", 0, {"x", "1122334", true, 1, 0}, "0"},
      {"colour too long", 0, {"x", "#1122334", true, 1, 0}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status status = state.edit_channel(c.index, c.edit);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), (Error{"error.wave.channel", c.detail}));
    const WaveSummary after = state.summary();
    // A refused edit must not look like a change to someone who polls the revision.
    EXPECT_EQ(after.revision, before.revision);
    EXPECT_EQ(after.channels[0].name, "CH1");
    EXPECT_EQ(after.channels[1].name, "CH2");
  }
}

TEST(WaveState, ChannelEditAppliesSettingsOnly) {
  WaveState state;
  (void)state.feed(bytes(R"({"ch":{"temp":1}})"));
  ASSERT_TRUE(state.edit_channel(0, {"Heat", "#ABCdef", false, -2.5, 3}).ok());
  WaveSummary s = state.summary();
  // One for the stored frame, one for the edit.
  EXPECT_EQ(s.revision, 2u);
  EXPECT_EQ(s.channels[0].name, "Heat");
  EXPECT_EQ(s.channels[0].color, "#ABCdef");
  EXPECT_FALSE(s.channels[0].visible);
  EXPECT_EQ(s.channels[0].gain, -2.5);
  EXPECT_EQ(s.channels[0].offset, 3);
  EXPECT_EQ(s.channels[0].protocol_key, "temp");
  // With gain and offset applied it would be 1 * -2.5 + 3 = 0.5.
  EXPECT_EQ(s.channels[0].last, 1);  // raw
  ASSERT_TRUE(state.edit_channel(0, {"", "#ABCdef", true, 1, 0}).ok());
  // An empty name falls back to the numbered default, not to the protocol key "temp".
  EXPECT_EQ(state.summary().channels[0].name, "CH1");
}

TEST(WaveState, PauseDiscardsFramesButDecodingGoesOn) {
  WaveState state;
  state.resync_for_open();
  state.set_paused(true);
  // The return value counts stored frames, so two decoded but discarded frames give 0.
  EXPECT_EQ(state.feed(bytes("ch:1\nch:2\n")), 0u);
  state.set_paused(false);
  EXPECT_EQ(state.feed(bytes("ch:3\n")), 1u);
  const WaveSummary s = state.summary();
  // Pause on, pause off and one stored frame; the discarded frames add nothing. They take no
  // sample index either, so the channel starts at 0.
  EXPECT_EQ(s.revision, 3u);
  EXPECT_EQ(s.channels[0].base, 0u);
  EXPECT_EQ(s.channels[0].last, 3);
}

TEST(WaveState, ProtocolChangeReplacesTheDecoderOnly) {
  WaveState state;
  (void)state.feed(bytes("ch:1\nch:2"));  // "ch:2" waits for its LF
  // Choosing the mode that is already set changes nothing, and the generation stays 0.
  ASSERT_TRUE(state.set_protocol("auto").ok());
  EXPECT_EQ(state.summary().generation, 0u);
  ASSERT_TRUE(state.set_protocol("firewater").ok());
  WaveSummary s = state.summary();
  EXPECT_EQ(s.generation, 1u);
  // Still the one stored frame: a protocol change counts in the generation, not in the revision.
  EXPECT_EQ(s.revision, 1u);
  EXPECT_EQ(s.protocol, Protocol::firewater);
  EXPECT_EQ(s.detected, std::nullopt);
  EXPECT_EQ(s.channels.size(), 1u);
  // Had "ch:2" been kept, the leading line feed would have completed it and the result would be 2.
  EXPECT_EQ(state.feed(bytes("\nch:4\n")), 1u);  // the partial line was discarded
  EXPECT_EQ(state.summary().channels[0].last, 4);

  // Protocol names are case-sensitive, and a refused one leaves the current mode in place.
  const Status bad = state.set_protocol("JSON");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), (Error{"error.wave.protocol", "JSON"}));
  EXPECT_EQ(state.summary().protocol, Protocol::firewater);
}

TEST(WaveState, ClearEmptiesTheStoreAndKeepsModeAndPause) {
  WaveState state;
  ASSERT_TRUE(state.set_protocol("json").ok());
  (void)state.feed(bytes(R"({"ch":{"a":1}}{"v":[)"));
  state.set_paused(true);
  state.clear();
  WaveSummary s = state.summary();
  // One step for the change to json and one for the clear.
  EXPECT_EQ(s.generation, 2u);
  // One stored frame, the pause and the clear.
  EXPECT_EQ(s.revision, 3u);
  EXPECT_TRUE(s.paused);
  EXPECT_EQ(s.protocol, Protocol::json);
  EXPECT_TRUE(s.channels.empty());
  state.set_paused(false);
  // The text 2]} would have closed the object left open before the clear, making two frames
  // instead of one.
  EXPECT_EQ(state.feed(bytes(R"(2]}{"ch":{"b":5}})")), 1u);  // the partial object is gone
  s = state.summary();
  ASSERT_EQ(s.channels.size(), 1u);
  EXPECT_EQ(s.channels[0].protocol_key, "b");
  EXPECT_EQ(s.channels[0].base, 0u);
}

TEST(WaveState, OpeningAgainContinuesTheSampleIndices) {
  WaveState state;
  state.resync_for_open();
  (void)state.feed(bytes("x\nch:1\nch:2\n"));
  state.resync_for_open();
  (void)state.feed(bytes("partial\nch:3\n"));
  const WaveSummary s = state.summary();
  // The second opening keeps the stored samples, so the third value lands at index 2.
  EXPECT_EQ(s.channels[0].end, 3u);
  EXPECT_EQ(s.channels[0].last, 3);
}

TEST(WaveState, FeedAndQueriesFromTwoThreads) {
  WaveState state;
  constexpr int k_chunks = 400;
  std::string chunk;
  for (int i = 0; i < 50; ++i) chunk += "ch:1,2\n";
  // The jthread joins in its destructor, so a failed ASSERT below can return early. It must stay
  // declared after state and chunk, which it uses by reference and which therefore outlive it.
  std::jthread reader([&state, &chunk] {
    for (int i = 0; i < k_chunks; ++i) (void)state.feed(bytes(chunk));
  });
  for (int i = 0; i < 300; ++i) {
    const auto view = state.view({0, 20000, 100, 0});
    ASSERT_TRUE(view.ok());
    for (const WaveTrace& t : view.value().traces) {
      // The first channel only ever holds 1 and the second 2, so a torn or misplaced read shows up
      // as another value.
      for (const ViewPoint& p : t.points) ASSERT_TRUE(p.y == t.channel + 1);
    }
    const WaveSummary s = state.summary();
    // Early rounds may run before the first chunk is stored. Once both channels exist, a summary
    // must never show one a frame ahead of the other.
    if (s.channels.size() == 2) {
      ASSERT_EQ(s.channels[0].end, s.channels[1].end);
    }
  }
  // The final count is fixed only after the join: 400 chunks of 50 frames, 20000 in all.
  reader.join();
  EXPECT_EQ(state.summary().revision, std::uint32_t(k_chunks * 50));
}

}  // namespace
}  // namespace quillon::wave
