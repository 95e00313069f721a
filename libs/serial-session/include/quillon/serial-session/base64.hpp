// Base64 (standard alphabet, padded) for the byte arrays of the "serial:data" payload: a byte
// costs 4/3 of a character instead of up to four, and the page parses one string instead of an
// array of numbers. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::session {

void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// Nothing for text that is not padded base64 of the standard alphabet.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace quillon::session
