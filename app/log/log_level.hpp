// The four log levels the user can choose, their texts and their spdlog counterparts.
#pragma once

#include <optional>
#include <string_view>

#include <spdlog/common.h>

namespace quillon::app {

enum class LogLevel { error = 1, warn = 2, info = 3, debug = 4 };

// "error", "warn", "info", "debug"; anything else is nothing.
std::optional<LogLevel> parse_log_level(std::string_view text);
std::string_view level_text(LogLevel level);
spdlog::level::level_enum spdlog_level(LogLevel level);

}  // namespace quillon::app
