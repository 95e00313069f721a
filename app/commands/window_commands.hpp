// Window operations for the page's own title bar and the splash: show, minimise, maximise,
// close, drag, maximised state. Each takes an optional `label`, defaulting to the calling window.
#pragma once

#include "commands/shell_ref.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

void register_window_commands(shell::CommandRegistry& registry, const ShellRef& shell);

}  // namespace quillon::app
