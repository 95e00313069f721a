/*
 * Registers one command that writes a JSON object to the record and one that reads it back, both
 * asking the locator at each call, so the path is not fixed at registration.
 */
#include "commands/settings_commands.hpp"

#include <spdlog/spdlog.h>

#include "settings_backup.hpp"

namespace quillon::app {

using nlohmann::json;
using shell::ArgError;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

void register_settings_commands(shell::CommandRegistry& registry, RecordLocator locate) {
  registry.add<json>(
      "settings_backup", Runs::pool,
      [](const ArgObject& a) {
        json data = a.get<json>("data");
        // Refused while the arguments are decoded, so the handler below receives objects only.
        if (!data.is_object()) {
          throw ArgError("data", "expected an object, found " + shell::describe_json(data));
        }
        return data;
      },
      [locate](const json& data) -> CommandResult {
        const auto path = locate();
        if (!path) return Error{"error.settings.backup", "config dir unavailable"};
        if (auto written = write_settings_backup(*path, data); !written) {
          spdlog::warn("settings_backup: {}", written.error().detail);
          return Error{"error.settings.backup", written.error().detail};
        }
        return json(nullptr);
      });

  registry.add("settings_restore", Runs::pool, [locate]() -> CommandResult {
    const auto path = locate();
    if (!path) return json(nullptr);
    auto record = read_settings_backup(*path);
    // No location and no readable record both answer null, not an error; the backup, in contrast,
    // reports an unknown location as a failure.
    if (!record) return json(nullptr);
    spdlog::info("settings_restore: {} keys from {}", record->size(), path->string());
    return std::move(*record);
  });
}

}  // namespace quillon::app
