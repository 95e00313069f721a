// The retained samples of one channel: a ring buffer of 32-bit floats holding at most
// 1,048,576 samples; appending to a full ring drops the oldest sample.
//
// Storage grows by doubling up to the cap, so a short capture stays small and a full one costs
// 4 bytes per sample. Owned by its WaveChannel; not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace quillon::wave {

class SampleRing {
 public:
  static constexpr std::size_t k_capacity = std::size_t{1} << 20;

  // True when the oldest sample was dropped to make room.
  bool push(float value);

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // i = 0 is the oldest retained sample.
  float at(std::size_t i) const { return m_data[(m_head + i) & (m_data.size() - 1)]; }
  float back() const { return at(m_size - 1); }

  // Samples [first, first + count) as at most two contiguous pieces, oldest first.
  std::array<std::span<const float>, 2> pieces(std::size_t first, std::size_t count) const;

  std::size_t memory_bytes() const { return m_data.capacity() * sizeof(float); }

 private:
  void grow();

  std::vector<float> m_data;  // size is a power of two (or zero)
  std::size_t m_head = 0;
  std::size_t m_size = 0;
};

}  // namespace quillon::wave
