/*
 * Turns decoded frames into one new sample per channel. Channels missing from a frame receive NaN,
 * so all of them stay aligned on a shared sample counter, and new positions or names create
 * channels. Named frames go through map_names first, which fills the scratch row and the list of
 * new keys that append then reads.
 */
#include "quillon/serial-waveform/sample_store.hpp"

#include <limits>

namespace quillon::wave {

namespace {
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

bool SampleStore::append(const DecodedFrame& frame) {
  // An ignored frame does not advance m_next_sample, so a pause leaves no gap in the numbering.
  if (m_paused || frame.values.empty()) return false;
  const std::size_t existing = m_channels.size();
  const double* row = frame.values.data();
  std::size_t row_size = frame.values.size();
  bool named = false;
  if (frame.names) {
    map_names(frame);
    named = true;
  } else if (row_size > k_max_channels) {
    m_dropped_values += row_size - k_max_channels;
    row_size = k_max_channels;
  }
  if (named || row_size < existing) {
    // Gather into the scratch row, NaN where the frame has no value.
    if (!named) m_row.assign(row, row + row_size);
    if (m_row.size() < existing) m_row.resize(existing, k_nan);
    row = m_row.data();
    row_size = m_row.size();
  }
  for (std::size_t position = existing; position < row_size; ++position) {
    // New names take columns from existing onwards, in order: with 2 channels, column 3 uses
    // m_row_keys[1].
    const std::string* key = named ? m_row_keys[position - existing] : nullptr;
    m_channels.emplace_back(position, m_next_sample,
                            key ? std::optional<std::string>(*key) : std::nullopt);
  }
  WaveChannel* channels = m_channels.data();
  for (std::size_t i = 0; i < row_size; ++i) channels[i].append(row[i]);
  ++m_next_sample;
  ++m_revision;
  return true;
}

void SampleStore::map_names(const DecodedFrame& frame) {
  const std::vector<std::string>& names = *frame.names;
  m_row.assign(m_channels.size(), k_nan);
  m_row_keys.clear();
  for (std::size_t k = 0; k < names.size() && k < frame.values.size(); ++k) {
    auto it = m_key_index.find(names[k]);
    if (it == m_key_index.end()) {
      // At the limit only unknown names are dropped and counted; known ones are still stored.
      if (m_row.size() >= k_max_channels) {
        ++m_dropped_values;
        continue;
      }
      it = m_key_index.emplace(names[k], m_row.size()).first;
      m_row.push_back(k_nan);
      m_row_keys.push_back(&it->first);
    }
    // If a name repeats within a frame, its last value wins.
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
