// What a capture holds: the connection it was taken on and every chunk that crossed the wire,
// each with its direction and the wall-clock time (microseconds since the Unix epoch) at which it
// was read or written. Plain values, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::capture {

enum class Direction { received, sent };

struct CaptureRecord {
  Direction direction = Direction::received;
  std::int64_t time_us = 0;
  std::vector<std::uint8_t> data;

  bool operator==(const CaptureRecord&) const = default;
};

// The connection a capture was taken on: its device path and a text of its line settings.
struct CaptureHeader {
  std::string path;
  std::string settings;

  bool operator==(const CaptureHeader&) const = default;
};

struct Capture {
  CaptureHeader header;
  std::vector<CaptureRecord> records;
  // The file ended inside a block (a crash or a full disk): records holds the whole blocks before.
  bool truncated = false;
};

}  // namespace quillon::capture
