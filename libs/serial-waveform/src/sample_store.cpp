#include "quillon/serial-waveform/sample_store.hpp"

#include <limits>

namespace quillon::wave {

namespace {
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

bool SampleStore::append(const DecodedFrame& frame) {
  if (m_paused || frame.values.empty()) return false;
  const std::size_t existing = m_channels.size();
  if (frame.names) {
    map_names(frame);
  } else {
    const std::size_t kept = std::min(frame.values.size(), k_max_channels);
    m_dropped_values += frame.values.size() - kept;
    m_row.assign(frame.values.begin(), frame.values.begin() + static_cast<std::ptrdiff_t>(kept));
    m_row_keys.assign(kept, nullptr);
  }
  if (m_row.size() < existing) m_row.resize(existing, k_nan);
  m_channels.reserve(m_row.size());
  for (std::size_t position = existing; position < m_row.size(); ++position) {
    const std::string* key = m_row_keys[position];
    m_channels.emplace_back(position, m_next_sample,
                            key ? std::optional<std::string>(*key) : std::nullopt);
  }
  for (std::size_t i = 0; i < m_channels.size(); ++i) m_channels[i].append(m_row[i]);
  ++m_next_sample;
  ++m_revision;
  return true;
}

void SampleStore::map_names(const DecodedFrame& frame) {
  const std::vector<std::string>& names = *frame.names;
  m_row.assign(m_channels.size(), k_nan);
  m_row_keys.assign(m_channels.size(), nullptr);
  for (std::size_t k = 0; k < names.size() && k < frame.values.size(); ++k) {
    auto it = m_key_index.find(names[k]);
    if (it == m_key_index.end()) {
      if (m_row.size() >= k_max_channels) {
        ++m_dropped_values;
        continue;
      }
      it = m_key_index.emplace(names[k], m_row.size()).first;
      m_row.push_back(k_nan);
      m_row_keys.push_back(&it->first);
    }
    m_row[it->second] = frame.values[k];
  }
}

void SampleStore::clear() {
  m_channels.clear();
  m_key_index.clear();
  m_next_sample = 0;
  ++m_generation;
  ++m_revision;
}

void SampleStore::set_paused(bool paused) {
  m_paused = paused;
  ++m_revision;
}

}  // namespace quillon::wave
