#include "quillon/serial-waveform/view_decimation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace quillon::wave {

namespace {

constexpr std::size_t k_reduce_from = 5;

// A bucket's samples, which may wrap around the end of the ring.
struct Bucket {
  std::span<const float> head;
  std::span<const float> tail;

  std::size_t size() const { return head.size() + tail.size(); }
  float at(std::size_t j) const { return j < head.size() ? head[j] : tail[j - head.size()]; }
};

struct Extremes {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  bool nan = false;
};

// Four independent lanes keep the loop free of a serial dependency.
void scan(std::span<const float> samples, double gain, double offset, Extremes& e) {
  const float* p = samples.data();
  const std::size_t n = samples.size();
  double lo[4] = {e.lo, e.lo, e.lo, e.lo};
  double hi[4] = {e.hi, e.hi, e.hi, e.hi};
  bool nan = e.nan;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) {
      const double y = static_cast<double>(p[i + k]) * gain + offset;
      lo[k] = y < lo[k] ? y : lo[k];
      hi[k] = y > hi[k] ? y : hi[k];
      nan |= y != y;
    }
  }
  for (; i < n; ++i) {
    const double y = static_cast<double>(p[i]) * gain + offset;
    lo[0] = y < lo[0] ? y : lo[0];
    hi[0] = y > hi[0] ? y : hi[0];
    nan |= y != y;
  }
  e.lo = std::min({lo[0], lo[1], lo[2], lo[3]});
  e.hi = std::max({hi[0], hi[1], hi[2], hi[3]});
  e.nan = nan;
}

void widen(ValueRange& range, double y) {
  if (y < range.min) range.min = y;
  if (y > range.max) range.max = y;
}

}  // namespace

void decimate_channel(const WaveChannel& channel, std::uint64_t first, std::uint64_t last,
                      std::size_t width, std::vector<ViewPoint>& out, ValueRange& range) {
  if (last <= first || width == 0) return;
  const std::size_t n = static_cast<std::size_t>(last - first);
  const std::size_t k = std::max<std::size_t>(1, n / width);
  const double gain = channel.settings().gain;
  const double offset = channel.settings().offset;
  const std::size_t ring_first = static_cast<std::size_t>(first - channel.base());
  auto y_of = [&](float raw) { return static_cast<double>(raw) * gain + offset; };

  for (std::size_t b0 = 0; b0 < n; b0 += k) {
    const std::size_t len = std::min(k, n - b0);
    const auto [head, tail] = channel.samples().pieces(ring_first + b0, len);
    const Bucket bucket{head, tail};
    const std::uint64_t x0 = first + b0;

    Extremes e;
    if (len >= k_reduce_from) {
      scan(bucket.head, gain, offset, e);
      scan(bucket.tail, gain, offset, e);
    }
    const bool reduce =
        len >= k_reduce_from && !e.nan && std::isfinite(e.lo) && std::isfinite(e.hi);
    if (!reduce) {
      for (std::size_t j = 0; j < len; ++j) {
        const double y = y_of(bucket.at(j));
        if (std::isfinite(y)) {
          widen(range, y);
          out.push_back(ViewPoint{x0 + j, y});
        } else {
          out.push_back(ViewPoint{x0 + j, std::numeric_limits<double>::quiet_NaN()});
        }
      }
      continue;
    }
    std::size_t at_min = 0;
    while (y_of(bucket.at(at_min)) != e.lo) ++at_min;
    std::size_t at_max = len - 1;
    while (y_of(bucket.at(at_max)) != e.hi) --at_max;
    std::array<std::size_t, 4> picks{0, at_min, at_max, len - 1};
    std::sort(picks.begin(), picks.end());
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (i > 0 && picks[i] == picks[i - 1]) continue;
      out.push_back(ViewPoint{x0 + picks[i], y_of(bucket.at(picks[i]))});
    }
    widen(range, e.lo);
    widen(range, e.hi);
  }
}

}  // namespace quillon::wave
