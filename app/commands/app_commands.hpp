// Commands about the program itself: start-up hand-over, identity, renderer diagnostics, the
// theme record behind the splash colours.
#pragma once

#include "commands/shell_ref.hpp"
#include "shell/command_registry.hpp"
#include "splash_reaper.hpp"

namespace quillon::app {

inline constexpr const char* kVersion = "1.6.1";

// Formats labels as ["main", "splash"] for the start-up log lines.
std::string label_list(const std::vector<std::string>& labels);

void register_app_commands(shell::CommandRegistry& registry, const ShellRef& shell,
                           SplashReaper& reaper);

}  // namespace quillon::app
