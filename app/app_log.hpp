// The application log: spdlog to standard output. File output and levels come with the log
// settings; until then everything from info up is written.
#pragma once

namespace quillon::app {

void init_log();

}  // namespace quillon::app
