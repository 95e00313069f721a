/*
 * Checks WaveState::view against a second, deliberately simple decimation that runs over the
 * test's own copy of the samples. A builder feeds the store and fills ModelChannel entries in the
 * same loop, then expect_matches asks both sides for the same window and compares traces, points
 * and limits. The model doesn't follow the store by itself: after edit_channel a test has to make
 * the same change in the model before comparing again. The later tests use literal numbers
 * instead, for bucket sizes, gaps and refused windows.
 */
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "quillon/serial-waveform/wave_state.hpp"
#include "wave_test_support.hpp"

namespace quillon::wave {
namespace {

constexpr double k_inf = std::numeric_limits<double>::infinity();

// What the store holds for one channel, kept by the test beside the real store.
struct ModelChannel {
  // Index of the first held sample: sample x is samples[x - base].
  std::uint64_t base = 0;
  std::vector<float> samples;
  double gain = 1;
  double offset = 0;
  bool visible = true;
};

// A gap is an empty y and not NaN, because NaN never equals itself and the defaulted comparison
// would then fail on matching gaps.
struct RefPoint {
  std::uint64_t x;
  std::optional<double> y;
  bool operator==(const RefPoint&) const = default;
};

struct RefView {
  std::vector<std::vector<RefPoint>> traces;
  std::optional<double> min;
  std::optional<double> max;
};

// The decimation written out plainly, one sample at a time.
RefView reference_view(const std::vector<ModelChannel>& channels, double start, double end,
                       std::int64_t width) {
  RefView view;
  // The window is widened to take in neighbours on both sides, and hi is exclusive. Start 39.5 and
  // end 41.5 give lo 38 and hi 44, so samples 38 to 43 are used.
  const double lo = std::floor(start) - 1;
  const double hi = std::ceil(end) + 2;
  for (const ModelChannel& ch : channels) {
    if (!ch.visible) continue;
    std::vector<RefPoint> trace;
    const double ch_end = double(ch.base + ch.samples.size());
    // Clamping is done in double, before the conversion to an integer, so that a window of -1e300
    // to 1e300 shrinks to the held samples first. A window past the data makes d - b negative,
    // which becomes zero samples.
    const double b = std::max(lo, double(ch.base));
    const double d = std::min(hi, ch_end);
    const auto n = static_cast<std::int64_t>(std::max(d - b, 0.0));
    // Samples per bucket, rounded down and at least 1. 3000 samples at width 7 give 428, so there
    // are seven full buckets and an eighth with the remaining 4; the trace can have more buckets
    // than the width.
    const std::int64_t k = std::max<std::int64_t>(1, n / width);
    for (std::int64_t s = 0; s < n; s += k) {
      const std::int64_t len = std::min(k, n - s);
      std::vector<RefPoint> points;
      bool gap = false;
      std::int64_t at_min = -1;
      std::int64_t at_max = -1;
      for (std::int64_t j = 0; j < len; ++j) {
        const auto x = static_cast<std::uint64_t>(b) + static_cast<std::uint64_t>(s + j);
        const double y = double(ch.samples[x - ch.base]) * ch.gain + ch.offset;
        // Tested after gain and offset, since the scaled value is the one that gets drawn. The gap
        // still gets an entry in points, which keeps j usable as an index into it.
        if (!std::isfinite(y)) {
          gap = true;
          points.push_back({x, std::nullopt});
          continue;
        }
        points.push_back({x, y});
        // Ties matter: the strict comparison keeps the first of equal minima, while >= below keeps
        // the last of equal maxima. For 3, 1, 4, 1, 4 that is at_min 1 and at_max 4.
        if (at_min < 0 || y < *points[at_min].y) at_min = j;
        if (at_max < 0 || y >= *points[at_max].y) at_max = j;
        if (!view.min || y < *view.min) view.min = y;
        if (!view.max || y > *view.max) view.max = y;
      }
      // Short buckets stay whole, and so does a bucket with a gap. This exit also protects the
      // picks below: with no finite sample at_min and at_max are still -1.
      if (len < 5 || gap) {
        trace.insert(trace.end(), points.begin(), points.end());
        continue;
      }
      // First, minimum, maximum and last, put back in sample order with repeats removed. The
      // example 3, 1, 4, 1, 4 gives 0, 1, 4, 4 and so three points; a constant bucket gives two.
      std::vector<std::int64_t> picks{0, at_min, at_max, len - 1};
      std::sort(picks.begin(), picks.end());
      picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
      for (auto p : picks) trace.push_back(points[p]);
    }
    // Pushed even when empty: a visible channel without samples in the window still has a trace, a
    // hidden one has none.
    view.traces.push_back(std::move(trace));
  }
  return view;
}

std::vector<RefPoint> points_of(const WaveTrace& trace) {
  std::vector<RefPoint> out;
  for (const ViewPoint& p : trace.points) {
    // Brings the store's non-finite points into the same form as the reference, so that gaps
    // compare equal.
    out.push_back({p.x, std::isfinite(p.y) ? std::optional(p.y) : std::nullopt});
  }
  return out;
}

// The model must list its channels in the store's order, because traces are compared by position.
// A failed ASSERT leaves only this helper, so the caller goes on with its next window.
void expect_matches(const WaveState& state, const std::vector<ModelChannel>& model, double start,
                    double end, std::int64_t width) {
  SCOPED_TRACE(fmt::format("start {} end {} width {}", start, end, width));
  const Result<WaveView> view = state.view({start, end, width, 7});
  ASSERT_TRUE(view.ok());
  const RefView expected = reference_view(model, start, end, width);
  ASSERT_EQ(view.value().traces.size(), expected.traces.size());
  for (std::size_t t = 0; t < expected.traces.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(points_of(view.value().traces[t]), expected.traces[t]);
  }
  EXPECT_EQ(view.value().min, expected.min);
  EXPECT_EQ(view.value().max, expected.max);
  EXPECT_EQ(view.value().request, 7u);
}

// Infinities are written as quoted strings, as JSON has no literal for them. Finite values get the
// shortest text that reads back as the same double.
std::string json_number(double v) {
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  return fmt::format("{}", v);
}

// Three channels by key, in the order they appear: "a" noisy with many ties, "c" with
// infinities, "b" starting late with gaps (absent keys).
std::vector<ModelChannel> fill_mixed(WaveState& state, std::size_t rows) {
  // A fixed seed, so a failure repeats with the same data.
  std::mt19937 random(7);
  std::vector<ModelChannel> model(3);
  model[2].base = 40;
  std::string stream;
  for (std::size_t i = 0; i < rows; ++i) {
    model[0].samples.push_back(float(random() % 10));
    std::string members = "\"a\":" + json_number(model[0].samples.back());
    const double c = random() % 50 == 0 ? (random() % 2 ? k_inf : -k_inf) : double(i % 17);
    model[1].samples.push_back(float(c));
    members += ",\"c\":" + json_number(c);
    if (i >= 40) {
      // Row 40 must carry "b", because the channel's base is set by the first row that has the
      // key. In later rows a left-out key is modelled as NaN.
      if (i > 40 && random() % 9 == 0) {
        model[2].samples.push_back(std::nanf(""));
      } else {
        // The cast to int comes before the subtraction, since the generator's result is unsigned
        // and would wrap below zero. Eighths from -125 to 125 are exact in a float, so text and
        // model agree.
        model[2].samples.push_back(float(int(random() % 2001) - 1000) / 8);
        members += ",\"b\":" + json_number(model[2].samples.back());
      }
    }
    stream += "{\"ch\":{" + members + "}}\n";
  }
  EXPECT_TRUE(state.set_protocol("json").ok());
  (void)state.feed(test::bytes(stream));
  return model;
}

TEST(WaveView, MatchesThePlainDecimation) {
  WaveState state;
  std::vector<ModelChannel> model = fill_mixed(state, 3000);
  ASSERT_EQ(state.summary().channels.size(), 3u);
  struct Window {
    double start, end;
    std::int64_t width;
  };
  const Window windows[] = {
      {0, 2999, 1},          {0, 2999, 7},     {0, 2999, 100},   {0, 2999, 300},
      {0, 2999, 2400},       {0, 2999, 32768}, {-50.5, 10.2, 3}, {39.5, 41.5, 1},
      {100.25, 1800.75, 37}, {2990, 5000, 2},  {4000, 5000, 10}, {7, 7, 1},
      {-1e300, 1e300, 5},
  };
  for (const Window& w : windows) expect_matches(state, model, w.start, w.end, w.width);

  // A negative gain turns the order round: raw 0 to 9 becomes 0.5 down to -17.5. Choosing minimum
  // and maximum on raw samples would swap the picks and show up in ties.
  ASSERT_TRUE(state.edit_channel(0, {"", "#000000", true, -2.0, 0.5}).ok());
  model[0].gain = -2.0;
  model[0].offset = 0.5;
  ASSERT_TRUE(state.edit_channel(2, {"", "#000000", false, 1.0, 0.0}).ok());
  model[2].visible = false;
  ASSERT_TRUE(state.edit_channel(1, {"", "#000000", true, 1e307, 0.0}).ok());  // 16e307 overflows
  model[1].gain = 1e307;
  for (const Window& w : windows) expect_matches(state, model, w.start, w.end, w.width);
}

TEST(WaveView, MatchesThePlainDecimationAcrossTheRingWrap) {
  WaveState state;
  ASSERT_TRUE(state.set_protocol("justfloat").ok());
  // 5000 frames more than the ring holds, so the oldest 5000 have to be gone at the end.
  const std::size_t frames = SampleRing::k_capacity + 5000;
  ModelChannel model;
  std::vector<std::uint8_t> stream;
  for (std::size_t i = 0; i < frames; ++i) {
    // Whole numbers from -500 to 512, exact in a float.
    const float v = float((i * 7919) % 1013) - 500;
    model.samples.push_back(v);
    test::append_float(stream, v);
    test::append(stream, test::k_tail);
    // A frame is 8 bytes, so this feeds 8192 frames at a time; the second condition sends the
    // shorter rest.
    if (stream.size() >= 65536 || i + 1 == frames) {
      (void)state.feed(stream);
      stream.clear();
    }
  }
  // Cuts the model down to what the ring can still hold; its first sample then has index 5000.
  model.samples.erase(model.samples.begin(), model.samples.end() - SampleRing::k_capacity);
  model.base = frames - SampleRing::k_capacity;
  const std::vector<ModelChannel> channels{model};
  const double wrap = double(frames - 5000);  // where the ring's storage wraps
  expect_matches(state, channels, 0, double(frames), 2400);
  expect_matches(state, channels, wrap - 3000, wrap + 3000, 997);
  expect_matches(state, channels, wrap - 10, wrap + 10, 1);
}

TEST(WaveView, BucketSizesFollowTheWidth) {
  WaveState state;
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += fmt::format("ch:{}\n", (i * 37) % 101);
  (void)state.feed(test::bytes(lines));
  // 1000 samples at width 100 make buckets of 10. Each keeps its first and last sample, plus
  // minimum and maximum where these are others, hence 2 to 4 points.
  const auto coarse = state.view({0, 999, 100, 0});
  ASSERT_TRUE(coarse.ok());
  ASSERT_EQ(coarse.value().traces.size(), 1u);
  const auto& points = coarse.value().traces[0].points;
  std::vector<int> per_bucket(100);
  for (const ViewPoint& p : points) ++per_bucket[p.x / 10];
  for (int count : per_bucket) {
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 4);
  }
  const auto fine = state.view({0, 999, 300, 0});
  ASSERT_TRUE(fine.ok());
  EXPECT_EQ(fine.value().traces[0].points.size(), 1000u);  // buckets of 3 keep every sample
}

TEST(WaveView, AGapKeepsItsWholeBucket) {
  WaveState state;
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += i == 15 ? "ch:1\n" : "ch:1,2\n";
  (void)state.feed(test::bytes(lines));
  const auto view = state.view({0, 99, 10, 0});
  ASSERT_TRUE(view.ok());
  const auto& second = view.value().traces[1].points;
  std::size_t in_gap_bucket = 0;
  for (const ViewPoint& p : second) {
    if (p.x >= 10 && p.x < 20) {
      ++in_gap_bucket;
      EXPECT_EQ(std::isnan(p.y), p.x == 15);
    }
  }
  // Without the gap this constant bucket would shrink to two points.
  EXPECT_EQ(in_gap_bucket, 10u);
  EXPECT_EQ(view.value().min, 1);
  EXPECT_EQ(view.value().max, 2);
}

TEST(WaveView, RefusesBadWindows) {
  WaveState state;
  (void)state.feed(test::bytes("ch:1\n"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    ViewRequest request;
    bool ok;
  };
  // Both ends of the accepted widths, 1 and 32768, stand beside their refused neighbours. Start
  // equal to end is a valid window, and so is a range without data.
  const Case cases[] = {
      {"width 0", {0, 10, 0, 0}, false},
      {"width 32769", {0, 10, 32769, 0}, false},
      {"width -1", {0, 10, -1, 0}, false},
      {"start after end", {5, 4, 10, 0}, false},
      {"start NaN", {nan, 4, 10, 0}, false},
      {"end infinite", {0, k_inf, 10, 0}, false},
      {"start minus infinity", {-k_inf, 4, 10, 0}, false},
      {"width 32768", {0, 10, 32768, 0}, true},
      {"width 1", {0, 0, 1, 0}, true},
      {"empty store range", {1e9, 2e9, 10, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto view = state.view(c.request);
    ASSERT_EQ(view.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(view.error(), (Error{"error.wave.viewport", ""}));
    }
  }
  const auto empty = state.view({1e9, 2e9, 10, 3});
  // The channel still has its trace, only without points, and there are no limits to report.
  ASSERT_EQ(empty.value().traces.size(), 1u);
  EXPECT_TRUE(empty.value().traces[0].points.empty());
  EXPECT_FALSE(empty.value().min);
  EXPECT_FALSE(empty.value().max);
}

}  // namespace
}  // namespace quillon::wave
