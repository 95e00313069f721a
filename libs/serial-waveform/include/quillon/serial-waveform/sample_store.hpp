// The sample store: the channels of the current capture, the key index of named channels, the
// next sample index and the generation / revision counters the page uses to notice changes.
//
// Every stored frame gives each channel exactly one sample (NaN where the frame has no value).
// Channels are capped at k_max_channels: a stream that claims more (a 64 KiB line of commas, a
// new JSON key in every object) would otherwise grow memory without bound; values beyond the
// cap are dropped and counted. Both counters wrap around silently.
// The store half of WaveState, used under its lock; not thread-safe on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quillon/serial-waveform/decoded_frame.hpp"
#include "quillon/serial-waveform/wave_channel.hpp"

namespace quillon::wave {

class SampleStore {
 public:
  static constexpr std::size_t k_max_channels = 64;

  // Stores one decoded frame; ignored while paused and when it has no values.
  // True when the frame was stored.
  bool append(const DecodedFrame& frame);

  // Removes all channels and keys and restarts sample indices at 0; `paused` is kept.
  void clear();

  void set_paused(bool paused);
  void bump_generation() { ++m_generation; }
  void bump_revision() { ++m_revision; }

  const std::vector<WaveChannel>& channels() const { return m_channels; }
  std::vector<WaveChannel>& channels() { return m_channels; }
  std::uint64_t next_sample() const { return m_next_sample; }
  std::uint32_t generation() const { return m_generation; }
  std::uint32_t revision() const { return m_revision; }
  bool paused() const { return m_paused; }
  // Values dropped because their channel would have exceeded the cap.
  std::uint64_t dropped_values() const { return m_dropped_values; }

 private:
  void map_names(const DecodedFrame& frame);

  std::vector<WaveChannel> m_channels;
  std::unordered_map<std::string, std::size_t> m_key_index;
  std::uint64_t m_next_sample = 0;
  std::uint32_t m_generation = 0;
  std::uint32_t m_revision = 0;
  bool m_paused = false;
  std::uint64_t m_dropped_values = 0;
  std::vector<double> m_row;                   // the frame's values by channel position
  std::vector<const std::string*> m_row_keys;  // the key of each new position, if named
};

}  // namespace quillon::wave
