// Commands that exist only when the program runs under automation (--automation): hooks that
// tests and benchmarks use to drive the core. Nothing here is registered otherwise.
#pragma once

#include "commands/shell_ref.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

void register_automation_commands(shell::CommandRegistry& registry, const ShellRef& shell);

}  // namespace quillon::app
