#include "quillon/serial-waveform/view_decimation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon::wave {

namespace {

constexpr std::size_t k_reduce_from = 5;
constexpr std::size_t k_none = static_cast<std::size_t>(-1);

// A bucket's samples, which may wrap around the end of the ring.
struct Bucket {
  std::span<const float> head;
  std::span<const float> tail;

  std::size_t size() const { return head.size() + tail.size(); }
  float at(std::size_t j) const { return j < head.size() ? head[j] : tail[j - head.size()]; }
};

// Raw extremes of a piece; NaN is tracked apart because min/max would skip it.
struct RawExtremes {
  float lo = std::numeric_limits<float>::infinity();
  float hi = -std::numeric_limits<float>::infinity();
  bool nan = false;
};

void raw_extremes(std::span<const float> samples, RawExtremes& e) {
  const float* p = samples.data();
  const std::size_t n = samples.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 8) {
    __m128 lo0 = _mm_set1_ps(e.lo), lo1 = lo0;
    __m128 hi0 = _mm_set1_ps(e.hi), hi1 = hi0;
    __m128 bad = _mm_setzero_ps();
    for (; i + 8 <= n; i += 8) {
      const __m128 a = _mm_loadu_ps(p + i);
      const __m128 b = _mm_loadu_ps(p + i + 4);
      // minps/maxps return the second operand when one is NaN: keep the accumulator there.
      lo0 = _mm_min_ps(a, lo0);
      lo1 = _mm_min_ps(b, lo1);
      hi0 = _mm_max_ps(a, hi0);
      hi1 = _mm_max_ps(b, hi1);
      bad = _mm_or_ps(bad, _mm_or_ps(_mm_cmpunord_ps(a, a), _mm_cmpunord_ps(b, b)));
    }
    alignas(16) float lo[4], hi[4];
    _mm_store_ps(lo, _mm_min_ps(lo0, lo1));
    _mm_store_ps(hi, _mm_max_ps(hi0, hi1));
    e.lo = std::min({lo[0], lo[1], lo[2], lo[3]});
    e.hi = std::max({hi[0], hi[1], hi[2], hi[3]});
    e.nan = e.nan || _mm_movemask_ps(bad) != 0;
  }
#endif
  for (; i < n; ++i) {
    const float v = p[i];
    if (v != v) {
      e.nan = true;
      continue;
    }
    e.lo = v < e.lo ? v : e.lo;
    e.hi = v > e.hi ? v : e.hi;
  }
}

// First index whose display value equals `target`, or k_none.
std::size_t find_first(std::span<const float> samples, double gain, double offset, double target) {
  const float* p = samples.data();
  const std::size_t n = samples.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128d g = _mm_set1_pd(gain), o = _mm_set1_pd(offset), t = _mm_set1_pd(target);
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(p + i);
    const __m128d a = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(v), g), o);
    const __m128d b = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), g), o);
    const int mask = _mm_movemask_pd(_mm_cmpeq_pd(a, t)) | _mm_movemask_pd(_mm_cmpeq_pd(b, t)) << 2;
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i) {
    if (static_cast<double>(p[i]) * gain + offset == target) return i;
  }
  return k_none;
}

// Last index whose display value equals `target`, or k_none.
std::size_t find_last(std::span<const float> samples, double gain, double offset, double target) {
  const float* p = samples.data();
  std::size_t i = samples.size();
#if defined(__SSE2__)
  const __m128d g = _mm_set1_pd(gain), o = _mm_set1_pd(offset), t = _mm_set1_pd(target);
  for (; i >= 4; i -= 4) {
    const __m128 v = _mm_loadu_ps(p + i - 4);
    const __m128d a = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(v), g), o);
    const __m128d b = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), g), o);
    const int mask = _mm_movemask_pd(_mm_cmpeq_pd(a, t)) | _mm_movemask_pd(_mm_cmpeq_pd(b, t)) << 2;
    if (mask != 0) {
      return i - 4 + static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(mask)));
    }
  }
#endif
  for (; i > 0; --i) {
    if (static_cast<double>(p[i - 1]) * gain + offset == target) return i - 1;
  }
  return k_none;
}

// First / last index holding exactly `raw` (0 and -0 alike), or k_none.
std::size_t find_first_raw(std::span<const float> samples, float raw) {
  const float* p = samples.data();
  const std::size_t n = samples.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128 t = _mm_set1_ps(raw);
  for (; i + 8 <= n; i += 8) {
    const int mask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(p + i), t)) |
                     _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(p + i + 4), t)) << 4;
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == raw) return i;
  }
  return k_none;
}

std::size_t find_last_raw(std::span<const float> samples, float raw) {
  const float* p = samples.data();
  std::size_t i = samples.size();
#if defined(__SSE2__)
  const __m128 t = _mm_set1_ps(raw);
  for (; i >= 8; i -= 8) {
    const int mask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(p + i - 8), t)) |
                     _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(p + i - 4), t)) << 4;
    if (mask != 0) {
      return i - 8 + static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(mask)));
    }
  }
#endif
  for (; i > 0; --i) {
    if (p[i - 1] == raw) return i - 1;
  }
  return k_none;
}

// Extremes of a piece of ring storage, taking whole 64-slot blocks from their summaries.
void piece_extremes(const SampleRing& ring, std::span<const float> piece, RawExtremes& e) {
  constexpr std::size_t k_block = SampleRing::k_block;
  const std::size_t slot = piece.empty() ? 0 : ring.slot_of(piece.data());
  const std::size_t n = piece.size();
  std::size_t i = std::min(n, (k_block - slot % k_block) % k_block);
  raw_extremes(piece.first(i), e);
  for (; i + k_block <= n; i += k_block) {
    const SampleRing::Block& b = ring.block((slot + i) / k_block);
    e.lo = b.lo < e.lo ? b.lo : e.lo;
    e.hi = b.hi > e.hi ? b.hi : e.hi;
    e.nan = e.nan || b.nan;
  }
  raw_extremes(piece.subspan(i), e);
}

// Finds where in a bucket (without gaps) the display value `y` first or last occurs; `y` is the
// image of `raw`, the bucket's smallest or largest raw value. When the raw neighbour of `raw`
// towards the bucket's other extreme maps to another display value, only `raw` itself maps to
// `y` and raw values are compared directly. Whole blocks are looked into only when their
// summary shows they hold such a value.
class Finder {
 public:
  Finder(const SampleRing& ring, double gain, double offset, float raw, float toward, double y)
      : m_ring(ring),
        m_gain(gain),
        m_offset(offset),
        m_raw(raw),
        m_y(y),
        m_exact(static_cast<double>(std::nextafter(raw, toward)) * gain + offset != y),
        m_block_low(raw < toward) {}

  std::size_t first(const Bucket& b) const {
    std::size_t at = first_in(b.head);
    if (at != k_none) return at;
    at = first_in(b.tail);
    return at == k_none ? k_none : b.head.size() + at;
  }

  std::size_t last(const Bucket& b) const {
    const std::size_t at = last_in(b.tail);
    if (at != k_none) return b.head.size() + at;
    return last_in(b.head);
  }

 private:
  bool holds(const SampleRing::Block& block) const {
    const float side = m_block_low ? block.lo : block.hi;
    return m_exact ? side == m_raw : static_cast<double>(side) * m_gain + m_offset == m_y;
  }
  std::size_t search_first(std::span<const float> s) const {
    return m_exact ? find_first_raw(s, m_raw) : find_first(s, m_gain, m_offset, m_y);
  }
  std::size_t search_last(std::span<const float> s) const {
    return m_exact ? find_last_raw(s, m_raw) : find_last(s, m_gain, m_offset, m_y);
  }

  std::size_t first_in(std::span<const float> piece) const {
    constexpr std::size_t k_block = SampleRing::k_block;
    if (piece.empty()) return k_none;
    const std::size_t slot = m_ring.slot_of(piece.data());
    const std::size_t n = piece.size();
    const std::size_t lead = std::min(n, (k_block - slot % k_block) % k_block);
    if (const std::size_t at = search_first(piece.first(lead)); at != k_none) return at;
    std::size_t i = lead;
    for (; i + k_block <= n; i += k_block) {
      if (!holds(m_ring.block((slot + i) / k_block))) continue;
      if (const std::size_t at = search_first(piece.subspan(i, k_block)); at != k_none) {
        return i + at;
      }
    }
    const std::size_t at = search_first(piece.subspan(i));
    return at == k_none ? k_none : i + at;
  }

  std::size_t last_in(std::span<const float> piece) const {
    constexpr std::size_t k_block = SampleRing::k_block;
    if (piece.empty()) return k_none;
    const std::size_t slot = m_ring.slot_of(piece.data());
    const std::size_t n = piece.size();
    const std::size_t lead = std::min(n, (k_block - slot % k_block) % k_block);
    const std::size_t whole = lead + (n - lead) / k_block * k_block;
    if (const std::size_t at = search_last(piece.subspan(whole)); at != k_none) {
      return whole + at;
    }
    for (std::size_t i = whole; i > lead; i -= k_block) {
      if (!holds(m_ring.block((slot + i - k_block) / k_block))) continue;
      if (const std::size_t at = search_last(piece.subspan(i - k_block, k_block)); at != k_none) {
        return i - k_block + at;
      }
    }
    return search_last(piece.first(lead));
  }

  const SampleRing& m_ring;
  double m_gain;
  double m_offset;
  float m_raw;
  double m_y;
  bool m_exact;
  bool m_block_low;  // `raw` is the bucket's smallest raw value
};

// Big buckets read only their unaligned edges sample by sample; those short runs are far apart,
// so fetch them ahead instead of waiting for memory at each one.
void prefetch_edges(const SampleRing& ring, std::size_t first, std::size_t count) {
  if (first + count > ring.size()) return;
  for (const auto piece : ring.pieces(first, count)) {
    if (piece.size() < 2 * SampleRing::k_block) continue;
    const float* p = piece.data();
    const float* end = p + piece.size();
    for (std::size_t line = 0; line < SampleRing::k_block; line += 16) {
      __builtin_prefetch(p + line);
      __builtin_prefetch(end - 1 - line);
    }
  }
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
  out.reserve(out.size() + std::min(n, 4 * (n / k + 1)));

  for (std::size_t b0 = 0; b0 < n; b0 += k) {
    const std::size_t len = std::min(k, n - b0);
    const auto [head, tail] = channel.samples().pieces(ring_first + b0, len);
    const Bucket bucket{head, tail};
    const std::uint64_t x0 = first + b0;
    if (k >= 2 * SampleRing::k_block) prefetch_edges(channel.samples(), ring_first + b0 + 4 * k, k);

    bool reduce = false;
    RawExtremes e;
    if (len >= k_reduce_from) {
      piece_extremes(channel.samples(), bucket.head, e);
      piece_extremes(channel.samples(), bucket.tail, e);
      // y is monotonic in the raw value (gain is finite and non-zero), so the raw extremes
      // give the display extremes, and every y lies between them.
      reduce = !e.nan && std::isfinite(y_of(e.lo)) && std::isfinite(y_of(e.hi));
    }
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
    // With a negative gain the smallest display value comes from the largest raw one.
    const float raw_lo = gain > 0 ? e.lo : e.hi;
    const float raw_hi = gain > 0 ? e.hi : e.lo;
    const double lo = y_of(raw_lo);
    const double hi = y_of(raw_hi);
    const std::size_t at_min =
        Finder(channel.samples(), gain, offset, raw_lo, raw_hi, lo).first(bucket);
    const std::size_t at_max =
        Finder(channel.samples(), gain, offset, raw_hi, raw_lo, hi).last(bucket);
    std::array<std::size_t, 4> picks{0, at_min, at_max, len - 1};
    std::sort(picks.begin(), picks.end());
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (i > 0 && picks[i] == picks[i - 1]) continue;
      out.push_back(ViewPoint{x0 + picks[i], y_of(bucket.at(picks[i]))});
    }
    widen(range, lo);
    widen(range, hi);
  }
}

}  // namespace quillon::wave
