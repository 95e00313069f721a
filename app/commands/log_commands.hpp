// "log_configure", "log_file" and "log_reveal": the user's log settings and the way to the file.
#pragma once

#include <filesystem>
#include <optional>

#include "commands/settings_commands.hpp"
#include "file_reveal.hpp"
#include "shell/command_registry.hpp"

namespace quillon::app {

struct LogPlaces {
  RecordLocator diagnostics_record;               // "diagnostics.json"
  std::optional<std::filesystem::path> log_file;  // nothing when the log folder is unknown
  std::string bus_address;                        // empty: the session bus
  FolderOpener open_folder = open_folder_with_default_app;
};

void register_log_commands(shell::CommandRegistry& registry, LogPlaces places);

}  // namespace quillon::app
