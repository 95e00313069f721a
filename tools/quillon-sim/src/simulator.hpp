// The simulated device: opens the endpoint, then streams at the chosen pace on absolute
// deadlines, echoes on a thread of its own, and stops on its limits or when `stop` is set.
// run() blocks; `stop` may be set from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "options.hpp"

namespace quillon::sim {

struct RunStats {
  std::uint64_t sent = 0;
  std::uint64_t dropped = 0;  // bytes nobody could take (no client or peer yet, nobody reading)
  std::uint64_t echoed = 0;
};

// `ready` receives the endpoint text once it is open (a pty path, a bound address).
Result<RunStats> run(const Options& options, const std::atomic<bool>& stop,
                     const std::function<void(const std::string&)>& ready);

}  // namespace quillon::sim
