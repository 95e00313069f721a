// The waveform protocol modes: the three wire protocols and automatic detection, with the mode
// keys the page and the commands use ("auto", "firewater", "json", "justfloat").
//
// Plain values and pure functions; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace quillon::wave {

enum class Protocol { auto_detect, firewater, json, justfloat };

std::string_view protocol_key(Protocol protocol);

// nullopt for any text that is not exactly one of the four keys.
std::optional<Protocol> parse_protocol(std::string_view key);

}  // namespace quillon::wave
