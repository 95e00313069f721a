// "diagnostics.json": the user's log level and file switch, so that the next start logs the same
// way before the page has loaded. Written as {"level":"info","file":true}.
#pragma once

#include <filesystem>
#include <optional>

#include "log/log_level.hpp"
#include "quillon/serial-driver/result.hpp"

namespace quillon::app {

inline constexpr const char* kDiagnosticsRecord = "diagnostics.json";

struct LogSettings {
  LogLevel level = LogLevel::info;
  bool file = true;
};

// Nothing when the record is missing, unreadable or not a JSON object; otherwise its fields,
// each replaced by its default when it has the wrong type or value.
std::optional<LogSettings> read_diagnostics_record(const std::filesystem::path& path);

// Puts the settings in force, then writes the record through a temporary file. A write failure
// is "error.log.path" with the system text; the settings stay in force.
Status apply_log_settings(const LogSettings& settings,
                          const std::optional<std::filesystem::path>& record);

// Start-up: applies the record when there is a usable one, else the level "info".
void apply_startup_log_settings(const std::optional<std::filesystem::path>& record);

}  // namespace quillon::app
