// "settings.json": the copy of the page's whole local storage, kept so that a lost web-view data
// folder can be refilled at the next start. The core never looks inside the snapshot.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app {

inline constexpr const char* kSettingsRecord = "settings.json";

// Writes the snapshot compactly through a temporary file and a rename.
Status write_settings_backup(const std::filesystem::path& path, const nlohmann::json& snapshot);

// The record's object, or nothing when it is missing, unreadable or not exactly one JSON
// object; a damaged record is logged and left alone.
std::optional<nlohmann::json> read_settings_backup(const std::filesystem::path& path);

}  // namespace quillon::app
