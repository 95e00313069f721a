/*
 * Registers the commands that change the log settings, tell where the log file is and show it on
 * the desktop. Each handler captures its own copy of the parts of LogPlaces it needs, so the
 * struct may go away after registration. Failures come back as an Error in the CommandResult, and
 * success without data answers null.
 */
#include "commands/log_commands.hpp"

#include <system_error>

#include <spdlog/spdlog.h>

#include "log/diagnostics_record.hpp"

namespace quillon::app {

namespace fs = std::filesystem;
using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

struct ConfigureArgs {
  std::string level;
  bool file = true;
};

CommandResult configure(const ConfigureArgs& a, const RecordLocator& locate) {
  const auto level = parse_log_level(a.level);
  // An unknown level ends the command before any setting is applied.
  if (!level) return Error{"error.log.level", a.level};
  if (auto applied = apply_log_settings({*level, a.file}, locate()); !applied) {
    return applied.error();
  }
  return json(nullptr);
}

CommandResult reveal(const LogPlaces& places) {
  if (!places.log_file) return Error{"error.log.reveal", "the log folder is unknown"};
  std::error_code ec;
  fs::create_directories(places.log_file->parent_path(), ec);
  // Works before the file exists: the folder is then the item shown. With an error code passed,
  // neither file system call throws.
  const fs::path item =
      fs::exists(*places.log_file, ec) ? *places.log_file : places.log_file->parent_path();
  if (auto shown = reveal_in_file_manager(item, places.bus_address, places.open_folder); !shown) {
    spdlog::warn("log_reveal: {}", shown.error().detail);
    return shown.error();
  }
  return json(nullptr);
}

}  // namespace

void register_log_commands(shell::CommandRegistry& registry, LogPlaces places) {
  registry.add<ConfigureArgs>(
      "log_configure", Runs::pool,
      [](const ArgObject& a) {
        return ConfigureArgs{a.get<std::string>("level"), a.get<bool>("file")};
      },
      [locate = places.diagnostics_record](const ConfigureArgs& a) {
        return configure(a, locate);
      });

  registry.add("log_file", Runs::direct, [file = places.log_file]() -> CommandResult {
    // An unknown folder is an error here, not null.
    if (!file) return Error{"error.log.path", "the log folder is unknown"};
    return json(file->string());
  });

  registry.add("log_reveal", Runs::pool, [places]() -> CommandResult { return reveal(places); });
}

}  // namespace quillon::app
