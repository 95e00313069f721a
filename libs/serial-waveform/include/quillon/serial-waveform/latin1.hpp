// Bytes read as ISO-8859-1 (each byte one character), written as UTF-8 text.
//
// Pure function; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillon::wave {

// Replaces `out` with the text; ASCII bytes are copied as they are.
void latin1_to_utf8(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace quillon::wave
