#include "quillon/serial-waveform/sample_ring.hpp"

#include <algorithm>

namespace quillon::wave {

bool SampleRing::push(float value) {
  if (m_size == m_data.size()) {
    if (m_data.size() < k_capacity) {
      grow();
    } else {
      m_data[m_head] = value;
      m_head = (m_head + 1) & (m_data.size() - 1);
      return true;
    }
  }
  m_data[(m_head + m_size) & (m_data.size() - 1)] = value;
  ++m_size;
  return false;
}

void SampleRing::grow() {
  constexpr std::size_t k_initial = 1024;
  std::vector<float> bigger(std::max(k_initial, m_data.size() * 2));
  const auto [older, newer] = pieces(0, m_size);
  std::copy(older.begin(), older.end(), bigger.begin());
  std::copy(newer.begin(), newer.end(), bigger.begin() + static_cast<std::ptrdiff_t>(older.size()));
  m_data = std::move(bigger);
  m_head = 0;
}

std::array<std::span<const float>, 2> SampleRing::pieces(std::size_t first,
                                                         std::size_t count) const {
  if (count == 0) return {};
  const std::size_t capacity = m_data.size();
  const std::size_t begin = (m_head + first) & (capacity - 1);
  const std::size_t head_part = std::min(count, capacity - begin);
  return {std::span<const float>(m_data.data() + begin, head_part),
          std::span<const float>(m_data.data(), count - head_part)};
}

}  // namespace quillon::wave
