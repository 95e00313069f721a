// The process: start-up in a fixed order, the event loop, and an orderly end.
#pragma once

namespace quillon::app {

// Returns the process exit status: 0 after the main window closed, 101 when the embedded pages
// cannot be loaded, 1 when the windows cannot be built.
int run(int argc, char** argv);

}  // namespace quillon::app
