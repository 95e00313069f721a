// Starting the program again with the arguments it was given, for the restart after an update.
#pragma once

#include <string>
#include <vector>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app {

// Starts /proc/self/exe with `args` (args[0] included) as a new process; the caller then ends
// this one. The new process inherits the environment.
Status spawn_again(const std::vector<std::string>& args);

}  // namespace quillon::app
