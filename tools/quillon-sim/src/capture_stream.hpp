// The capture stream: one side of a recorded session written to the endpoint once, each record
// at its original offset from the first, so tests and demos can stand in a recorded device.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "options.hpp"
#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::sim {

struct CapturePlayed {
  std::uint64_t sent = 0;
  std::uint64_t dropped = 0;  // nobody there to take them
};

// Returns when the side was played, `stop` was set or `end` (monotonic) passed. A failed write
// for which `nobody_there` holds is counted as dropped; any other ends the play.
Result<CapturePlayed> play_capture(const Options& options, driver::Device& device,
                                   const std::atomic<bool>& stop, std::chrono::nanoseconds end,
                                   const std::function<bool(const driver::IoError&)>& nobody_there);

}  // namespace quillon::sim
