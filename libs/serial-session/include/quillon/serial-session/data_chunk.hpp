// DataChunk: one element of a "serial:data" payload. A chunk is one of three kinds: a piece of a
// frame that is still open, the end marker of a frame, or a run of complete frames back to back.
// Plain value.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace quillon::session {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct DataChunk {
  std::vector<std::uint8_t> data;
  std::uint64_t frame_id = 0;  // for a run: the last frame in it
  bool frame_end = false;
  std::vector<std::uint32_t> frames;  // lengths of the complete frames in `data`
  std::uint64_t generation = 0;
  bool idle = false;  // ended by idle time, a settings change or the end of the connection

  bool is_piece() const { return !frame_end && frames.empty(); }
  bool is_run() const { return !frames.empty(); }
  bool operator==(const DataChunk&) const = default;
};

}  // namespace quillon::session
