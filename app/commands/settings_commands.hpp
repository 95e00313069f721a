// "settings_backup" and "settings_restore": the page's local storage kept in "settings.json".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "shell/command_registry.hpp"

namespace quillon::app {

// Where the record lives; nothing when the config folder cannot be determined.
using RecordLocator = std::function<std::optional<std::filesystem::path>()>;

void register_settings_commands(shell::CommandRegistry& registry, RecordLocator locate);

}  // namespace quillon::app
