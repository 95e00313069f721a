// One waveform channel: its display settings, its retained samples and running statistics.
//
// Sample indices are shared by all channels (the number of frames stored before the sample
// since the last clear); a channel created later starts at a higher `base`. `count`, `sum`,
// `min` and `max` cover every non-NaN sample ever appended, also those the ring has dropped.
// Owned by the SampleStore; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "quillon/serial-waveform/sample_ring.hpp"

namespace quillon::wave {

struct ChannelSettings {
  std::string name;
  std::string color;  // "#" and six hexadecimal digits
  bool visible = true;
  double gain = 1.0;  // display value = raw * gain + offset
  double offset = 0.0;
};

class WaveChannel {
 public:
  // A channel at position `index` whose first sample will have index `start`; `key` is the JSON
  // key that created it, which is then also its name.
  WaveChannel(std::size_t index, std::uint64_t start, std::optional<std::string> key);

  void append(double value) {
    m_samples.push(static_cast<float>(value));
    ++m_end;
    if (value != value) return;  // NaN: stored, not counted
    ++m_count;
    m_sum += value;
    m_min = value < m_min ? value : m_min;
    m_max = value > m_max ? value : m_max;
  }

  static std::string default_name(std::size_t index);
  static std::string_view default_color(std::size_t index);

  const std::optional<std::string>& protocol_key() const { return m_protocol_key; }
  ChannelSettings& settings() { return m_settings; }
  const ChannelSettings& settings() const { return m_settings; }
  std::uint64_t base() const { return m_end - m_samples.size(); }
  std::uint64_t end() const { return m_end; }
  const SampleRing& samples() const { return m_samples; }
  // The retained sample with stream index `index`, which must lie in base() .. end() - 1.
  float sample(std::uint64_t index) const { return m_samples.at(index - base()); }

  std::uint64_t count() const { return m_count; }
  double sum() const { return m_sum; }
  double min() const { return m_min; }
  double max() const { return m_max; }

 private:
  std::optional<std::string> m_protocol_key;
  ChannelSettings m_settings;
  std::uint64_t m_end;
  SampleRing m_samples;
  std::uint64_t m_count = 0;
  double m_sum = 0.0;
  double m_min = std::numeric_limits<double>::infinity();
  double m_max = -std::numeric_limits<double>::infinity();
};

}  // namespace quillon::wave
