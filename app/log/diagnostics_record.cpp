/*
 * Turns the stored log settings into the limits in force, and back into a file. Applying sets the
 * process-wide limits before it touches the disk, so a failed write still leaves the chosen level
 * active. The start-up path goes through the same apply step, which rewrites the record with any
 * defaulted field filled in.
 */
#include "log/diagnostics_record.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "atomic_file.hpp"
#include "log/app_log.hpp"

namespace quillon::app {

std::optional<LogSettings> read_diagnostics_record(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const auto record = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  LogSettings settings;
  // A text such as "loud" gives info through value_or, while a number is skipped and leaves the
  // struct's default.
  if (auto level = record.find("level"); level != record.end() && level->is_string()) {
    settings.level = parse_log_level(level->get<std::string>()).value_or(LogLevel::info);
  }
  if (auto file = record.find("file"); file != record.end() && file->is_boolean()) {
    settings.file = file->get<bool>();
  }
  return settings;
}

Status apply_log_settings(const LogSettings& settings,
                          const std::optional<std::filesystem::path>& record) {
  set_log_limits(settings.level, settings.file);
  if (!record) return Error{"error.log.path", "config dir unavailable"};
  nlohmann::ordered_json text;
  text["level"] = level_text(settings.level);
  text["file"] = settings.file;
  if (auto written = write_atomically(*record, text.dump()); !written) {
    return Error{"error.log.path", written.error().detail};
  }
  return {};
}

void apply_startup_log_settings(const std::optional<std::filesystem::path>& record) {
  const auto stored = record ? read_diagnostics_record(*record) : std::nullopt;
  if (!stored) {
    // The file switch keeps its current value here and no record is written.
    set_log_limits(LogLevel::info, log_file_switch().load());
    return;
  }
  (void)apply_log_settings(*stored, record);
}

}  // namespace quillon::app
