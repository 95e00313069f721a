/*
 * Enlarges the storage of a ring of float samples and exposes a run of samples as up to two
 * contiguous spans. Growing uses pieces to lay the samples out oldest first from slot 0, then
 * rebuilds the block summaries to match the new slots.
 */
#include "quillon/serial-waveform/sample_ring.hpp"

#include <algorithm>

namespace quillon::wave {

bool SampleRing::grow_and_push(float value) {
  grow();
  store(m_size++, value);
  return false;
}

void SampleRing::grow() {
  constexpr std::size_t k_initial = 1024;
  // Sizes run 1024, 2048, 4096 and so on; the mask in pieces needs a power of two.
  const std::size_t capacity = std::max(k_initial, m_data.size() * 2);
  std::vector<float> bigger(capacity);
  const auto [older, newer] = pieces(0, m_size);
  std::copy(older.begin(), older.end(), bigger.begin());
  std::copy(newer.begin(), newer.end(), bigger.begin() + static_cast<std::ptrdiff_t>(older.size()));
  m_data = std::move(bigger);
  m_head = 0;
  // The samples moved to other slots: summarise their blocks again.
  m_blocks.assign(capacity / k_block, Block{});
  for (std::size_t slot = 0; slot < m_size; ++slot) {
    Block& b = m_blocks[slot / k_block];
    const float value = m_data[slot];
    if (value != value) {
      b.nan = true;
    } else {
      b.lo = std::min(b.lo, value);
      b.hi = std::max(b.hi, value);
    }
  }
}

std::array<std::span<const float>, 2> SampleRing::pieces(std::size_t first,
                                                         std::size_t count) const {
  if (count == 0) return {};
  const std::size_t capacity = m_data.size();
  // With capacity 1024, head 1000 and first 30, 1030 & 1023 wraps to slot 6.
  const std::size_t begin = (m_head + first) & (capacity - 1);
  const std::size_t head_part = std::min(count, capacity - begin);
  return {std::span<const float>(m_data.data() + begin, head_part),
          std::span<const float>(m_data.data(), count - head_part)};
}

}  // namespace quillon::wave
