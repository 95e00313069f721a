// Bytes read as ISO-8859-1 (each byte one character), as UTF-8 text.
//
// Pure function; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillon::wave {

// The text of `bytes`: a view of the bytes themselves when they are all ASCII, otherwise of
// `storage`, which receives the converted text.
std::string_view latin1_as_utf8(std::span<const std::uint8_t> bytes, std::string& storage);

}  // namespace quillon::wave
