// The retained samples of one channel: a ring buffer of 32-bit floats holding at most
// 1,048,576 samples; appending to a full ring drops the oldest sample.
//
// Storage grows by doubling up to the cap, so a short capture stays small and a full one costs
// about 4.2 bytes per sample: the samples, plus the smallest and largest value and a NaN flag of
// every 64 storage slots, which let a zoomed-out view skip whole blocks. A block's summary is
// complete when all its slots were written since the block's first slot was; a block that
// contains the oldest retained sample and the newest one at once is never wholly inside a piece
// returned by pieces(), so readers only consult summaries of blocks wholly inside a piece.
// Owned by its WaveChannel; not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace quillon::wave {

class SampleRing {
 public:
  static constexpr std::size_t k_capacity = std::size_t{1} << 20;
  static constexpr std::size_t k_block = 64;

  struct Block {
    float lo = std::numeric_limits<float>::infinity();  // of the non-NaN values
    float hi = -std::numeric_limits<float>::infinity();
    bool nan = false;
  };

  // True when the oldest sample was dropped to make room.
  bool push(float value) {
    const std::size_t capacity = m_data.size();
    if (m_size < capacity) {
      store((m_head + m_size) & (capacity - 1), value);
      ++m_size;
      return false;
    }
    if (capacity < k_capacity) return grow_and_push(value);
    store(m_head, value);
    m_head = (m_head + 1) & (capacity - 1);
    return true;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // i = 0 is the oldest retained sample.
  float at(std::size_t i) const { return m_data[(m_head + i) & (m_data.size() - 1)]; }
  float back() const { return at(m_size - 1); }

  // Samples [first, first + count) as at most two contiguous pieces, oldest first.
  std::array<std::span<const float>, 2> pieces(std::size_t first, std::size_t count) const;

  // The storage slot of an element of a piece, and the summary of storage block slot / 64.
  std::size_t slot_of(const float* element) const {
    return static_cast<std::size_t>(element - m_data.data());
  }
  const Block& block(std::size_t index) const { return m_blocks[index]; }

  std::size_t memory_bytes() const {
    return m_data.capacity() * sizeof(float) + m_blocks.capacity() * sizeof(Block);
  }

 private:
  void store(std::size_t slot, float value) {
    m_data[slot] = value;
    Block& b = m_blocks[slot / k_block];
    if (slot % k_block == 0) b = Block{};
    if (value != value) {
      b.nan = true;
    } else {
      b.lo = value < b.lo ? value : b.lo;
      b.hi = value > b.hi ? value : b.hi;
    }
  }
  bool grow_and_push(float value);
  void grow();

  std::vector<float> m_data;  // size is a power of two (or zero)
  std::vector<Block> m_blocks;
  std::size_t m_head = 0;
  std::size_t m_size = 0;
};

}  // namespace quillon::wave
