// Reading a capture file back: the section's first interface (path and settings) and its packets
// with direction and time. A file cut inside a block yields the whole blocks before the cut and
// `truncated`; blocks of other types are skipped. Packets without direction flags count as
// received. Pure functions apart from the file read; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "quillon/serial-capture/capture_record.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::capture {

// "error.capture.format" when the bytes do not start with a little-endian pcapng section.
Result<Capture> parse_capture(std::span<const std::uint8_t> bytes);

// "error.capture.read" when the file cannot be read, else as parse_capture.
Result<Capture> read_capture(const std::filesystem::path& path);

}  // namespace quillon::capture
