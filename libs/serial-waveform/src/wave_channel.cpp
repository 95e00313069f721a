/*
 * Gives a new channel its starting identity: the name comes from the protocol key or else from its
 * position, and the colour from a repeating palette.
 */
#include "quillon/serial-waveform/wave_channel.hpp"

#include <array>
#include <utility>

namespace quillon::wave {

namespace {
constexpr std::array<std::string_view, 8> k_palette{"#2784cc", "#dc5959", "#31975c", "#b08024",
                                                    "#a66bc2", "#23978f", "#c87536", "#c75995"};
}  // namespace

WaveChannel::WaveChannel(std::size_t index, std::uint64_t start, std::optional<std::string> key)
    : m_protocol_key(std::move(key)), m_end(start) {
  m_settings.name = m_protocol_key ? *m_protocol_key : default_name(index);
  m_settings.color = std::string(default_color(index));
}

std::string WaveChannel::default_name(std::size_t index) {
  // Names count from 1, so index 0 gives CH1.
  return "CH" + std::to_string(index + 1);
}

std::string_view WaveChannel::default_color(std::size_t index) {
  // Index 8 wraps to the first colour.
  return k_palette[index % k_palette.size()];
}

}  // namespace quillon::wave
