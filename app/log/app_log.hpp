// The one application log: spdlog writing every record to standard output and, while the
// process-wide file switch is on, to "Quillon.log" in the log folder. Lines read
// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message" in UTC. The logger's level is the process-wide
// maximum: a record above it is dropped before it is formatted.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include <spdlog/logger.h>

#include "log/log_level.hpp"

namespace quillon::app {

inline constexpr const char* kLogTarget = "quillon_lib";
inline constexpr const char* kProductName = "Quillon";

// The log-file switch, on until a configuration turns it off. Read by the file output and the
// crash handler on any thread.
std::atomic<bool>& log_file_switch();

// Formats records as the log file's lines (shared by every output).
std::unique_ptr<spdlog::formatter> log_line_formatter();

// Builds the logger, makes it the default one and returns it. Without a log folder only
// standard output is written.
std::shared_ptr<spdlog::logger> init_log(const std::optional<std::filesystem::path>& log_folder);

// Sets the maximum level and the file switch of the process.
void set_log_limits(LogLevel level, bool file);

}  // namespace quillon::app
