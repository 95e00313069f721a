// "save_binary_file" and "save_text_file": the page hands content and a suggested name, the
// user picks the place.
#pragma once

#include "file_save.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

// `chooser` and `pool` must outlive the registry's last dispatch.
void register_file_commands(shell::CommandRegistry& registry, const SavePathChooser& chooser,
                            shell::WorkPool& pool);

}  // namespace quillon::app
